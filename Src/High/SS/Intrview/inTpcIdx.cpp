// The whole of zinTopicIndex: topic trees found by name, by form and key.

#include "Src/High/SS/Intrview/inTpcIdx.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

#include "Src/High/SS/Intrview/inIntMan.h"
#include "Src/Low/P/Primary/pExcept.h"

// Finds topics and routines in a form set's topic trees and keeps count of what is held, so that a
// tree can be unloaded when idle. For kind 4, Build reads each tree once into sorted lists that
// map names and form pairs to tree numbers; other kinds go straight to tree 0. A find selects its
// tree, making it current and loaded, and on success records a topic lock or a block flag. The
// matching release takes that back and lets UnloadWhenIdle decide. Routine releases act on the
// current tree, so the order of finds and releases matters.
static const char kThisFile[] = "Src/High/SS/Intrview/inTpcIdx";

namespace {

zpError Fail(Error_t_t code, uint32_t line) { return zpError(zpExceptionBase(code, kThisFile, line, code != 202)); }

using NameList = std::vector<std::unique_ptr<zinTopicIndexEntry>>;

// Needs the list in strcmp order and gives the first entry not below name, which may be another
// name or the end. Callers have to check for equality themselves.
NameList::const_iterator Lower(const NameList& list, const char* name)
{
    return std::lower_bound(list.begin(), list.end(), name, [](const std::unique_ptr<zinTopicIndexEntry>& e, const char* n) {
        return std::strcmp(e->mName.GetText(), n) < 0;
    });
}

bool Insert(zpError& rError, NameList& list, const std::string& name, uint16_t tree)
{
    auto entry = std::unique_ptr<zinTopicIndexEntry>(new (std::nothrow) zinTopicIndexEntry(name.c_str(), tree));
    if (!entry) {
        rError = Fail(3, __LINE__);
        return false;
    }
    // An equal name is inserted before the ones already there. If trees 0 and 2 both hold a topic
    // of one name, the entry for tree 2 comes first, and SelectByName picks tree 2.
    auto at = Lower(list, name.c_str());
    list.insert(list.begin() + (at - list.begin()), std::move(entry));
    return true;
}

}  // namespace

// The array parameters are plain pointers in C++, so the caller must supply eight readable bytes
// for each form. All eight are copied and later compared with memcmp, with no terminator expected.
zinMCTopicIndexEntry::zinMCTopicIndexEntry(zpError& rError, const char formA[8], const char formB[8], uint16_t tree)
{
    std::memcpy(mFormA, formA, 8);
    std::memcpy(mFormB, formB, 8);
    try {
        mTrees.push_back(tree);
    } catch (const std::bad_alloc&) {
        rError = Fail(3, __LINE__);
    }
}

// A tree still loaded is unloaded before its object goes; the result is dropped, as a destructor
// has no way to report it.
zinTopicTreeListEntry::~zinTopicTreeListEntry()
{
    if (mTree && mTree->IsLoaded())
        mTree->Unload();
}

zinTopicIndex::zinTopicIndex(zpError& rError, zctFormSet* owner, uint32_t kindCode) : mKind(kindCode)
{
    if (rError.IsError())
        return;
    // An unknown kind has the empty name, which no tree carries.
    zpString name;
    zinInterviewItemManager::GetKindNameForCode(rError, name, kindCode);
    std::vector<std::unique_ptr<zinAttTopicTree>> trees;
    FindTopicTrees(rError, trees, name.GetText(), kinTopicTreeID, owner);
    if (rError.IsError())
        return;
    // The position in mTrees becomes the tree number used by the lists and by callers, so the
    // order must not change afterwards.
    for (auto& tree : trees) {
        auto entry = std::unique_ptr<zinTopicTreeListEntry>(
            new (std::nothrow) zinTopicTreeListEntry(std::move(tree), mKind == kinReviewKindCode ? 0 : 1));
        if (!entry) {
            rError = Fail(3, __LINE__);
            return;
        }
        mTrees.push_back(std::move(entry));
    }
    // For other kinds the name lists stay empty, which is why SelectByName does not consult them
    // there.
    if (mKind == kinReviewKindCode)
        Build(rError);
}

zinTopicIndex::~zinTopicIndex() = default;

// Takes the trees one after another: load, copy out names and form pairs, unload. The lists hold
// their own copies of the names, so they stay usable while the trees are unloaded.
void zinTopicIndex::Build(zpError& rError)
{
    for (uint16_t number = 0; number < mTrees.size() && rError.IsOK(); ++number) {
        zinAttTopicTree& tree = *mTrees[number]->GetTree();
        if (!tree.IsLoaded())
            rError = tree.Load();
        std::vector<std::string> names;
        tree.GetTopicNames(rError, names);
        for (const std::string& n : names)
            if (!Insert(rError, mTopics, n, number))
                return;
        for (int b = 0; b < zinAttTopicTree::kBlockCount && rError.IsOK(); ++b) {
            names.clear();
            tree.GetRoutineNames(rError, zinAttTopicTree::Block(b), names);
            for (const std::string& n : names)
                if (!Insert(rError, mNames[b], n, number))
                    return;
            // The block's routines were needed only for their names and are let go before the next
            // block is read.
            tree.UnloadRoutines(rError, zinAttTopicTree::Block(b));
        }
        for (uint16_t i = 0; i < tree.GetMCTopicIndexCount() && rError.IsOK(); ++i) {
            zinAttMCTopicIndexEntry stored;
            rError = tree.GetMCTopicIndexEntry(i, stored);
            if (rError.IsError())
                break;
            char a[8], b[8];
            stored.GetFormA(a);
            stored.GetFormB(b);
            // Orders by all eight bytes of form A, then of form B. The insertion below uses the
            // same position, which keeps mMultiCopy sorted for the next search.
            auto at = std::lower_bound(mMultiCopy.begin(), mMultiCopy.end(), std::make_pair(a, b),
                                       [](const std::unique_ptr<zinMCTopicIndexEntry>& e, const std::pair<char*, char*>& k) {
                                           int c = std::memcmp(e->mFormA, k.first, 8);
                                           return c < 0 || (c == 0 && std::memcmp(e->mFormB, k.second, 8) < 0);
                                       });
            // A pair found in trees 0 and 2 ends up as one entry with the tree numbers 0 and 2:
            // the first sighting creates it, the second only appends.
            if (at == mMultiCopy.end() || std::memcmp((*at)->mFormA, a, 8) || std::memcmp((*at)->mFormB, b, 8)) {
                auto entry =
                    std::unique_ptr<zinMCTopicIndexEntry>(new (std::nothrow) zinMCTopicIndexEntry(rError, a, b, number));
                if (!entry) {
                    rError = Fail(3, __LINE__);
                    return;
                }
                // The entry exists but could not store its tree number; it is dropped instead of
                // being inserted without a tree.
                if (rError.IsError())
                    return;
                mMultiCopy.insert(at, std::move(entry));
                continue;
            }
            (*at)->mTrees.push_back(number);
        }
        if (rError.IsOK())
            rError = tree.Unload();
        // Counts only trees indexed without error, so after a failure it can be lower than the
        // size of mTrees.
        if (rError.IsOK())
            ++mTreeCount;
    }
}

bool zinTopicIndex::Select(zpError& rError, uint16_t number)
{
    // A number out of range gives false without an error; a caller that wants one must set it, as
    // SelectRootHeader does.
    if (rError.IsError() || number >= mTrees.size())
        return false;
    // Points to an entry owned by mTrees. It is set before loading, so after a failed load the
    // current tree can be one that is not loaded.
    mCurrent = mTrees[number].get();
    if (!mCurrent->GetTree()->IsLoaded()) {
        rError = mCurrent->GetTree()->Load();
        if (rError.IsError())
            return false;
    }
    return true;
}

bool zinTopicIndex::SelectByName(zpError& rError, const NameList& list, const char* name)
{
    if (mKind != kinReviewKindCode)
        return Select(rError, 0);
    auto at = Lower(list, name);
    // Lower gives the next name when there is no match: asking for Bat among Ant and Cat lands on
    // Cat, which this test turns away.
    if (at == list.end() || std::strcmp((*at)->mName.GetText(), name) != 0)
        return false;
    return Select(rError, (*at)->mTree);
}

// Without a current tree no entry matches the null pointer, and the result is 65535.
uint16_t zinTopicIndex::GetCurrentTreeNumber() const
{
    for (size_t i = 0; i < mTrees.size(); ++i)
        if (mTrees[i].get() == mCurrent)
            return uint16_t(i);
    return 65535;
}

bool zinTopicIndex::IsTreeLoaded(uint16_t number) const
{
    return number < mTrees.size() && mTrees[number]->GetTree()->IsLoaded();
}

uint16_t zinTopicIndex::GetTopicLocks(uint16_t number) const
{
    return number < mTrees.size() ? mTrees[number]->mTopicLocks : 0;
}

// A tree stays loaded while it has topic locks, its keep flag or a block in use. An unload error
// is passed on only if rError holds none yet, so the first error survives.
void zinTopicIndex::UnloadWhenIdle(zpError& rError, zinTopicTreeListEntry& entry)
{
    if (entry.mTopicLocks || entry.mKeepLoaded)
        return;
    for (uint16_t flag : entry.mInUse)
        if (flag)
            return;
    if (entry.GetTree()->IsLoaded()) {
        zpError e = entry.GetTree()->Unload();
        if (rError.IsOK())
            rError = e;
    }
}

bool zinTopicIndex::SelectRootHeader(zpError& rError, zinAttTopicHeader& header, uint16_t treeNumber)
{
    if (rError.IsError())
        return false;
    const uint16_t number = mKind == kinReviewKindCode ? treeNumber : 0;
    if (number >= mTrees.size()) {
        rError = Fail(202, __LINE__);
        return false;
    }
    if (!Select(rError, number))
        return false;
    if (!mCurrent->GetTree()->GetFirstHeader(rError, header))
        return false;
    // The lock is taken only once the header is in hand; ReleaseTopicHeader gives it back.
    ++mCurrent->mTopicLocks;
    return true;
}

bool zinTopicIndex::FindTopicHeader(zpError& rError, const char* name, zinAttTopicHeader& header)
{
    if (rError.IsError() || !SelectByName(rError, mTopics, name))
        return false;
    if (!mCurrent->GetTree()->FindTopicHeaderByName(rError, name, header)) {
        // Not found is an ordinary answer here, so its code is cleared and only false remains;
        // other errors reach the caller.
        if (rError.GetCode() == kinTopicNotFound)
            rError = 0;
        return false;
    }
    ++mCurrent->mTopicLocks;
    return true;
}

bool zinTopicIndex::FindTopicBody(zpError& rError, const char* name, zinAttTopicBody& body)
{
    if (rError.IsError() || !SelectByName(rError, mTopics, name))
        return false;
    if (!mCurrent->GetTree()->FindTopicBodyByName(rError, name, body)) {
        if (rError.GetCode() == kinTopicNotFound)
            rError = 0;
        return false;
    }
    ++mCurrent->mTopicLocks;
    return true;
}

bool zinTopicIndex::FindRoutine(zpError& rError, zinAttTopicTree::Block block, const char* name, zpcAttRoutine& routine)
{
    if (rError.IsError() || !SelectByName(rError, mNames[block], name))
        return false;
    zinAttTopicTree& tree = *mCurrent->GetTree();
    const uint16_t number = tree.FindRoutine(rError, block, name);
    // Routine number 0 means the tree has no such routine.
    if (!number || !tree.GetRoutine(rError, block, number, routine))
        return false;
    // A flag, not a count: after two finds in one block a single release ends the use of both.
    mCurrent->mInUse[block] = 1;
    return true;
}

// Works on the current tree, so call it before a find moves on to another tree. It unloads the
// whole block, including other routines found in it.
void zinTopicIndex::ReleaseRoutines(zpError& rError, zinAttTopicTree::Block block)
{
    if (rError.IsError() || !mCurrent || !mCurrent->GetTree()->IsLoaded())
        return;
    mCurrent->GetTree()->UnloadRoutines(rError, block);
    mCurrent->mInUse[block] = 0;
    UnloadWhenIdle(rError, *mCurrent);
}

bool zinTopicIndex::FindHandlingTopic(zpError& rError, const char* formID, uint16_t key, zinAttTopicHeader& header,
                                      uint16_t fallBack)
{
    if (rError.IsError())
        return false;
    if (!mCurrent && !Select(rError, 0))
        return false;
    // UnloadWhenIdle leaves mCurrent pointing at the tree it unloaded, so the tree may have to be
    // loaded again before the search.
    if (!mCurrent->GetTree()->IsLoaded() && !Select(rError, GetCurrentTreeNumber()))
        return false;
    zinAttTopicTree& tree = *mCurrent->GetTree();
    bool found = tree.FindHeaderForField(rError, header, formID, key);
    // The root header stands in only for a plain miss, not after an error. Either way the header
    // found costs one lock.
    if (!found && rError.IsOK() && fallBack)
        found = tree.GetRootHeader(rError, header);
    if (found)
        ++mCurrent->mTopicLocks;
    return found;
}

void zinTopicIndex::FindMCTopics(zpError& rError, const char* formA, const char* formB,
                                 std::vector<std::unique_ptr<zinAttTopicHeader>>& out, uint16_t treeNumber)
{
    if (rError.IsError())
        return;
    uint16_t number = 0;
    if (mKind == kinReviewKindCode) {
        // Passing the ids through the stored entry type brings them into the same eight-byte form
        // the index was built with, so memcmp can match them.
        zinAttMCTopicIndexEntry key(formA, formB);
        char a[8], b[8];
        key.GetFormA(a);
        key.GetFormB(b);
        auto it = std::find_if(mMultiCopy.begin(), mMultiCopy.end(), [&](const std::unique_ptr<zinMCTopicIndexEntry>& e) {
            return std::memcmp(e->mFormA, a, 8) == 0 && std::memcmp(e->mFormB, b, 8) == 0;
        });
        if (it == mMultiCopy.end() ||
            std::find((*it)->mTrees.begin(), (*it)->mTrees.end(), treeNumber) == (*it)->mTrees.end())
            return;
        number = treeNumber;
    }
    if (!Select(rError, number))
        return;
    // Each header added counts as one lock: if out grows from 2 to 5, three locks are added, and
    // each header must be released singly.
    const size_t before = out.size();
    mCurrent->GetTree()->GetMCTopicHeaders(rError, out, formA, formB);
    mCurrent->mTopicLocks = uint16_t(mCurrent->mTopicLocks + (out.size() - before));
}

// Offers the element to the current tree first and then to the others in order, taking kinBadChunk
// to mean that it belongs elsewhere. The tree that takes it back becomes current, loses one lock
// and may be unloaded.
template <class Element>
void zinTopicIndex::Release(zpError& rError, const Element& element)
{
    if (rError.IsError())
        return;
    auto release = [&](zinAttTopicTree& tree) {
        // The choice is made at compile time, so the call for the other element type is never
        // compiled with this one.
        if constexpr (std::is_same_v<Element, zinAttTopicHeader>)
            return tree.ReleaseHeaderChunk(element);
        else
            return tree.ReleaseBodyChunk(element);
    };
    zpError e(kinBadChunk);
    if (mCurrent && mCurrent->GetTree()->IsLoaded())
        e = release(*mCurrent->GetTree());
    if (e.GetCode() == kinBadChunk) {
        // The element came from another tree: the first that takes it back.
        e = kinBadChunk;
        for (auto& entry : mTrees) {
            mCurrent = entry.get();
            e = release(*entry->GetTree());
            // Any other error also stops the search, and is then reported without giving up a
            // lock.
            if (e.GetCode() != kinBadChunk)
                break;
        }
    }
    if (e.IsError()) {
        rError = e;
        return;
    }
    // The test keeps the unsigned count from wrapping round to 65535.
    if (mCurrent->mTopicLocks)
        --mCurrent->mTopicLocks;
    UnloadWhenIdle(rError, *mCurrent);
}

void zinTopicIndex::ReleaseTopicHeader(zpError& rError, const zinAttTopicHeader& header) { Release(rError, header); }

void zinTopicIndex::ReleaseTopicBody(zpError& rError, const zinAttTopicBody& body) { Release(rError, body); }
