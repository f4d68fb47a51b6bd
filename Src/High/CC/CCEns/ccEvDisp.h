// Event dispatch: the per-node dispatcher, its receiver groups and the form-set deletion handler.
//
// Every node of the data tree (entity list 10, entity 12, form set 14, form 16)
// owns a dispatcher that keeps, per event type, the receivers registered at
// that node and knows the dispatcher above. An event raised on a node reaches
// that node's receivers and then those of every node above it, in a fixed
// order that lets a deletion reach also the receivers of what depends on the
// deleted object. Registration follows level rules, so that a receiver of a
// form also hears when the form set or entity above goes away.
//
// Receivers may register or remove receivers (themselves included) while they
// are called, also from a dispatch nested inside another: a group counts how
// deep it is dispatching and changes its entry list only at depth 0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

#include "Src/High/CC/CoreCopy/ccEvent.h"
#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

// Error codes of the dispatcher.
inline constexpr Error_t_t kccErrLevelRule = 549;
inline constexpr Error_t_t kccErrNoReceiver = 571;
// The one receiver error that comes back to the raiser.
inline constexpr Error_t_t kccErrEventAbort = 10004;

// One receiver of one type at one node, with the number of its live registrations.
class zccEventReceiverPlusUseCount : public zpBase {
public:
    explicit zccEventReceiverPlusUseCount(zccEventTargetBase* receiver) noexcept : mReceiver(receiver) {}
    ~zccEventReceiverPlusUseCount() override;

    // Null while the use count is 0.
    zccEventTargetBase* GetReceiver() const noexcept { return mUseCount != 0 ? mReceiver : nullptr; }
    zccEventTargetBase* GetTarget() const noexcept { return mReceiver; }
    uint16_t GetUseCount() const noexcept { return mUseCount; }
    void AddUse() noexcept { ++mUseCount; }
    void ReleaseUse() noexcept
    {
        if (mUseCount != 0)
            --mUseCount;
    }

private:
    uint16_t mUseCount = 0;
    zccEventTargetBase* mReceiver;
};

// Blocks of one size for the tree nodes of one receiver group, freed all together when the group
// holds no entry any more. An employer's item tree registers and removes tens of thousands of
// receivers in a few groups; taking each node from the heap and giving it back one by one left
// the allocator sorting tens of thousands of small freed pieces of a large heap.
class zccEventNodePool {
public:
    zccEventNodePool() = default;
    ~zccEventNodePool();
    zccEventNodePool(const zccEventNodePool&) = delete;
    zccEventNodePool& operator=(const zccEventNodePool&) = delete;

    // Throws std::bad_alloc like operator new.
    void* Take(size_t size);
    void Give(void* block, size_t size) noexcept;
    // Frees every chunk once no block is out.
    void ReleaseWhenUnused() noexcept;
    // Heap chunks held (the first node's room inside the pool is none).
    size_t GetChunkCount() const noexcept;
    size_t GetBlocksOut() const noexcept { return mOut; }

private:
    struct Chunk {
        Chunk* next;
    };
    // A group's first node lives here: most of a form's groups hold one entry, and taking and
    // freeing a heap chunk for it with every item tree built over the form set adds tens of
    // thousands of small pieces for the allocator to sort.
    static constexpr size_t kInlineBytes = 64;

    size_t mBlockSize = 0;  // fixed by the first request; other sizes go to the heap
    void* mFree = nullptr;  // freed blocks, linked through their first word
    Chunk* mChunks = nullptr;
    char* mFresh = nullptr;  // untouched blocks of the newest chunk
    size_t mFreshLeft = 0;
    size_t mNextChunkBlocks = 2;  // doubles with each chunk: a form's groups hold one or two entries
    size_t mOut = 0;
    bool mInlineTaken = false;
    alignas(std::max_align_t) unsigned char mInline[kInlineBytes];
};

template <typename T>
class zccEventNodeAllocator {
public:
    using value_type = T;
    explicit zccEventNodeAllocator(zccEventNodePool* pool) noexcept : mPool(pool) {}
    template <typename U>
    zccEventNodeAllocator(const zccEventNodeAllocator<U>& other) noexcept : mPool(other.GetPool())
    {
    }
    T* allocate(size_t n)
    {
        if (n != 1)
            return static_cast<T*>(::operator new(n * sizeof(T)));
        return static_cast<T*>(mPool->Take(sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept
    {
        if (n != 1)
            ::operator delete(p);
        else
            mPool->Give(p, sizeof(T));
    }
    zccEventNodePool* GetPool() const noexcept { return mPool; }
    template <typename U>
    bool operator==(const zccEventNodeAllocator<U>& other) const noexcept
    {
        return mPool == other.GetPool();
    }

private:
    zccEventNodePool* mPool;
};

// The receivers of one type at one node, in ascending address order. Kept in an ordered
// tree rather than one sorted array: an employer's form set holds a receiver for every item
// of every copy, and an array shifts the entries above each one added or removed.
class zccEventReceiverGroup : public zpBase {
public:
    zccEventReceiverGroup();
    ~zccEventReceiverGroup() override;

    zpError Add(zccEventTargetBase* receiver);
    // Error 571 when the receiver is not in the group.
    zpError Remove(zccEventTargetBase* receiver);
    // Calls every live receiver but the sender; only 10004 is returned.
    zpError Notify(zccEvent& event);
    // Drops dead entries and takes in the receivers added while dispatching.
    zpError Purge();

    // Registrations of receiver in this group (0 when it has none).
    uint16_t GetUseCount(const zccEventTargetBase* receiver) const;
    uint32_t GetEntryCount() const noexcept { return static_cast<uint32_t>(mEntries.size()); }
    bool IsDispatching() const noexcept { return mDispatching != 0; }
    // Tree nodes taken from the group's blocks and not yet given back.
    size_t GetNodesInUse() const noexcept { return mPool.GetBlocksOut(); }
    // Heap chunks the group's nodes come from (0 once it is empty, and while it holds one).
    size_t GetNodeChunkCount() const noexcept { return mPool.GetChunkCount(); }

private:
    // By receiver address, unsigned; the entries sit in the tree's nodes.
    using Value = std::pair<const uintptr_t, zccEventReceiverPlusUseCount>;
    using Entries = std::map<uintptr_t, zccEventReceiverPlusUseCount, std::less<uintptr_t>,
                             zccEventNodeAllocator<Value>>;
    static zccEventReceiverPlusUseCount* Lookup(const Entries& entries, const zccEventTargetBase* receiver);
    // The entry of receiver among mEntries (found), else where it would go; remembers what it found.
    Entries::iterator Locate(const zccEventTargetBase* receiver, bool& found);
    // at: the place to insert before (a hint; end of entries when unknown), then the new entry.
    static zpError Insert(Entries& entries, zccEventTargetBase* receiver, zccEventReceiverPlusUseCount*& made,
                          Entries::iterator& at);
    void ReleaseNodesWhenEmpty() noexcept;

    // Before the trees: their nodes live in its blocks.
    zccEventNodePool mPool;
    Entries mEntries;
    // The entry last found or made in mEntries (end when none): an item registers two or three
    // events of its form, each also registering the form set's deletion, so the form set's group
    // is asked for one receiver several times running among tens of thousands.
    Entries::iterator mRecent;
    // Nesting depth of Notify; the entry list changes only at depth 0.
    uint16_t mDispatching = 0;
    uint16_t mPurgePending = 0;
    std::unique_ptr<Entries> mAddedDuringDispatch;
};

class zccEventDispatcher : private zpBase {
public:
    enum : uint16_t { kLevelEntityList = 10, kLevelEntity = 12, kLevelFormSet = 14, kLevelForm = 16 };
    static constexpr uint16_t kGroupCount = 26;

    zccEventDispatcher(zpError& rError, zccEventDispatcher* parent, uint16_t level);
    ~zccEventDispatcher() override;
    zccEventDispatcher(const zccEventDispatcher&) = delete;
    zccEventDispatcher& operator=(const zccEventDispatcher&) = delete;

    zpError AddReceiver(zccEventTargetBase* receiver, uint16_t type);
    zpError RemoveReceiver(zccEventTargetBase* receiver, uint16_t type);
    zpError Dispatch(zccEvent& event);
    zpError NotifyGroup(uint16_t type, zccEvent& event);
    zccEventReceiverGroup* GetGroup(uint16_t type) const;

    zccEventDispatcher* GetParent() const noexcept { return mParent; }
    uint16_t GetLevel() const noexcept { return mLevel; }

    // 549 when the level refuses the type; otherwise 0, and parentType is the
    // type to register at the parent as well (0 for none).
    static zpError CheckLevelRules(uint16_t level, uint16_t type, uint16_t& parentType);

private:
    zccEventDispatcher* mParent;
    uint16_t mLevel;
    // Made when a type gets its first receiver: every form of a large return has a dispatcher,
    // and most of them never get one.
    std::array<std::unique_ptr<zccEventReceiverGroup>, kGroupCount> mGroups;
};

// Hears the deletion of every form set (registered on the entity list for type
// 14) and lets the other form sets of the entity drop what they hold for it.
class zccDeleteFormSetEventHandler : public zccEventTargetBase {
public:
    // Tells a form set that another one (by id) is gone; the calculation installs it for its
    // records of values read across form sets.
    using DependencyRelease = void (*)(zccFormSetBase* holder, const zpString& goneID);

    zccDeleteFormSetEventHandler() = default;
    virtual ~zccDeleteFormSetEventHandler();

    zpError HandleEvent(zccEvent& event) override;
    static void SetDependencyRelease(DependencyRelease release) noexcept;
};
