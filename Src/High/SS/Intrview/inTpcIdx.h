// zinTopicIndex: the run-time index through which the interview finds the
// compiled pieces of its topic trees by name, by form and key, and by a pair
// of form ids, and which unloads a tree once nothing of it is in use.
//
// The review interview (kind code 4) merges every tree of its kind: names
// lead to the tree that holds them, and a tree is loaded only while something
// of it is held. Other kinds use their first tree and keep it loaded.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/AT/Intrview/inAtTree.h"
#include "Src/Low/P/Primary/pString.h"

inline constexpr uint32_t kinReviewKindCode = 4;

class zinTopicTreeListEntry : public zpBase {
public:
    explicit zinTopicTreeListEntry(std::unique_ptr<zinAttTopicTree> tree, uint16_t keep)
        : mKeepLoaded(keep), mTree(std::move(tree))
    {
    }
    ~zinTopicTreeListEntry() override;
    zinAttTopicTree* GetTree() const { return mTree.get(); }
    uint16_t mTopicLocks = 0;
    uint16_t mKeepLoaded;
    uint16_t mInUse[zinAttTopicTree::kBlockCount] = {};

private:
    std::unique_ptr<zinAttTopicTree> mTree;
};

class zinTopicIndexEntry : public zpBase {
public:
    zinTopicIndexEntry(const char* name, uint16_t tree) : mTree(tree) { mName.Assign(name); }
    zpString mName;
    uint16_t mTree;
};

class zinMCTopicIndexEntry : public zpBase {
public:
    // Holds the one tree number; error 3 and no number when it cannot be stored.
    zinMCTopicIndexEntry(zpError& rError, const char formA[8], const char formB[8], uint16_t tree);
    char mFormA[8];
    char mFormB[8];
    std::vector<uint16_t> mTrees;
};

class zinTopicIndex : public zpBase {
public:
    zinTopicIndex(zpError& rError, zctFormSet* owner, uint32_t kindCode);
    ~zinTopicIndex() override;
    zinTopicIndex(const zinTopicIndex&) = delete;
    zinTopicIndex& operator=(const zinTopicIndex&) = delete;

    // Tree treeNumber (kind 4; 202 when not below the count) or tree 0; its root header; one topic lock.
    bool SelectRootHeader(zpError& rError, zinAttTopicHeader& header, uint16_t treeNumber);
    // 0 without error for a name no tree knows; one topic lock on success.
    bool FindTopicHeader(zpError& rError, const char* name, zinAttTopicHeader& header);
    bool FindTopicBody(zpError& rError, const char* name, zinAttTopicBody& body);
    bool FindFunction(zpError& rError, const char* name, zpcAttRoutine& routine)
    {
        return FindRoutine(rError, zinAttTopicTree::kFunctions, name, routine);
    }
    bool FindFlow(zpError& rError, const char* name, zpcAttRoutine& routine)
    {
        return FindRoutine(rError, zinAttTopicTree::kFlows, name, routine);
    }
    bool FindDialogDefinition(zpError& rError, const char* name, zpcAttRoutine& routine)
    {
        return FindRoutine(rError, zinAttTopicTree::kDialogDefinitions, name, routine);
    }
    bool FindControlComposite(zpError& rError, const char* name, zpcAttRoutine& routine)
    {
        return FindRoutine(rError, zinAttTopicTree::kControlComposites, name, routine);
    }
    // In the current tree; with fallBack set, its root header when nothing handles the field.
    bool FindHandlingTopic(zpError& rError, const char* formID, uint16_t key, zinAttTopicHeader& header, uint16_t fallBack);
    // New headers into out (the caller owns them); kind 4 only in a tree the multi-copy entry lists.
    void FindMCTopics(zpError& rError, const char* formA, const char* formB,
                      std::vector<std::unique_ptr<zinAttTopicHeader>>& out, uint16_t treeNumber);

    void ReleaseTopicHeader(zpError& rError, const zinAttTopicHeader& header);
    void ReleaseTopicBody(zpError& rError, const zinAttTopicBody& body);
    void ReleaseFunction(zpError& rError) { ReleaseRoutines(rError, zinAttTopicTree::kFunctions); }
    void ReleaseFlow(zpError& rError) { ReleaseRoutines(rError, zinAttTopicTree::kFlows); }
    void ReleaseDialogDefinition(zpError& rError) { ReleaseRoutines(rError, zinAttTopicTree::kDialogDefinitions); }
    void ReleaseControlComposite(zpError& rError) { ReleaseRoutines(rError, zinAttTopicTree::kControlComposites); }

    // 65535 when no tree is current.
    uint16_t GetCurrentTreeNumber() const;
    uint16_t GetTreeCount() const { return mKind == kinReviewKindCode ? mTreeCount : 1; }
    bool IsTreeLoaded(uint16_t number) const;
    uint16_t GetTopicLocks(uint16_t number) const;
    // Whether a routine of the block was found in tree number and not released since.
    bool IsRoutineBlockInUse(uint16_t number, zinAttTopicTree::Block block) const
    {
        return number < mTrees.size() && mTrees[number]->mInUse[block] != 0;
    }

private:
    bool FindRoutine(zpError& rError, zinAttTopicTree::Block block, const char* name, zpcAttRoutine& routine);
    void ReleaseRoutines(zpError& rError, zinAttTopicTree::Block block);
    // Makes the tree current and loaded; false (with an error or none) when there is none.
    bool Select(zpError& rError, uint16_t number);
    // Kind 4: the tree of name in list; other kinds tree 0.
    bool SelectByName(zpError& rError, const std::vector<std::unique_ptr<zinTopicIndexEntry>>& list, const char* name);
    void UnloadWhenIdle(zpError& rError, zinTopicTreeListEntry& entry);
    template <class Element>
    void Release(zpError& rError, const Element& element);
    void Build(zpError& rError);

    uint32_t mKind;
    zinTopicTreeListEntry* mCurrent = nullptr;
    std::vector<std::unique_ptr<zinTopicTreeListEntry>> mTrees;
    std::vector<std::unique_ptr<zinTopicIndexEntry>> mTopics, mNames[zinAttTopicTree::kBlockCount];
    std::vector<std::unique_ptr<zinMCTopicIndexEntry>> mMultiCopy;
    uint16_t mTreeCount = 0;
};
