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

// The receivers of one type at one node with their use counts, in one flat block: the entries
// in an array (the first one inside the list itself) and, once there are more than a few, an
// open-addressing index of their places behind them. An employer's form set holds a receiver
// for every item of every copy; a tree of 20,000 nodes cost a cache miss per level for each one
// registered or removed, and as many small frees when the tree went.
//
// Entries whose count drops to 0 stay where they are (a receiver put back takes its old place)
// until three in four are spent; the order by address is made only when a dispatch needs it.
class zccEventReceiverList {
public:
    struct Entry {
        zccEventTargetBase* receiver;
        uint16_t uses;

        // The receiver while a registration of it is live, else null.
        zccEventTargetBase* GetReceiver() const noexcept { return uses != 0 ? receiver : nullptr; }
        uint16_t GetUseCount() const noexcept { return uses; }
        void AddUse() noexcept { ++uses; }
        void ReleaseUse() noexcept
        {
            if (uses != 0)
                --uses;
        }
    };

    zccEventReceiverList() = default;
    ~zccEventReceiverList();
    zccEventReceiverList(const zccEventReceiverList&) = delete;
    zccEventReceiverList& operator=(const zccEventReceiverList&) = delete;

    // The entry of receiver, spent ones too (null when it has none).
    Entry* Find(const zccEventTargetBase* receiver) const noexcept;
    // A new entry with no use; null when there is no memory. receiver must have no entry.
    Entry* Append(zccEventTargetBase* receiver) noexcept;
    // An entry's count went to 0: it is dropped once three in four are spent.
    void Spent() noexcept;
    // A spent entry's count rose again.
    void Revived() noexcept
    {
        if (mSpent != 0)
            --mSpent;
    }
    // Drops every entry with no use left, keeping the others' order.
    void DropSpent() noexcept;
    // The entries in ascending address order (spent ones kept where they stand).
    void SortByAddress() noexcept;
    bool IsSorted() const noexcept { return mSorted == mSize; }

    uint32_t GetSize() const noexcept { return mSize; }
    uint32_t GetLiveCount() const noexcept { return mSize - mSpent; }
    uint32_t GetSpentCount() const noexcept { return mSpent; }
    Entry& At(uint32_t index) noexcept { return mData[index]; }
    // 1 while the entries live in a heap block, 0 while they fit inside the list.
    size_t GetHeapBlockCount() const noexcept { return mData != &mInline && mData != nullptr ? 1 : 0; }

private:
    // Lists up to this size are searched by a walk and keep no index.
    static constexpr uint32_t kWalkLimit = 8;
    static constexpr uint32_t kNoPlace = 0xFFFFFFFFu;

    bool Grow() noexcept;
    void Free() noexcept;
    void Reindex() noexcept;
    void IndexAt(uint32_t place) noexcept;
    uint32_t SlotOf(const zccEventTargetBase* receiver) const noexcept;

    Entry* mData = &mInline;
    uint32_t* mSlots = nullptr;  // in mData's block, after the entries; null up to the walk limit
    uint32_t mSlotMask = 0;
    uint32_t mSlotShift = 64;
    uint32_t mSize = 0;
    uint32_t mCapacity = 1;
    uint32_t mSorted = 0;  // entries before this place are in ascending address order
    uint32_t mSpent = 0;   // entries with no use left
    mutable uint32_t mRecent = 0;  // the place last found or made: an item asks for itself two or three times running
    Entry mInline{nullptr, 0};
};

// One receiver of a group with the count of its live registrations.
using zccEventReceiverPlusUseCount = zccEventReceiverList::Entry;

// The receivers of one type at one node, called in ascending address order.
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
    uint32_t GetEntryCount() const noexcept { return mEntries.GetLiveCount(); }
    bool IsDispatching() const noexcept { return mDispatching != 0; }
    // Entries held, with those added during a dispatch.
    size_t GetNodesInUse() const noexcept
    {
        return GetEntryCount() + (mAddedDuringDispatch != nullptr ? mAddedDuringDispatch->GetLiveCount() : 0);
    }
    // Heap blocks of the entries (0 while the group holds one receiver and once it is empty).
    size_t GetNodeChunkCount() const noexcept
    {
        return mEntries.GetHeapBlockCount() +
               (mAddedDuringDispatch != nullptr ? mAddedDuringDispatch->GetHeapBlockCount() : 0);
    }

private:
    zccEventReceiverList mEntries;
    // Nesting depth of Notify; the entry list changes only at depth 0.
    uint16_t mDispatching = 0;
    uint16_t mPurgePending = 0;
    std::unique_ptr<zccEventReceiverList> mAddedDuringDispatch;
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
    // Asks the processor for the place of type's group in the table (reads only the table's address),
    // so that a later GetGroup of a cold dispatcher does not wait for it.
    void PrefetchGroupPlace(uint16_t type) const noexcept
    {
        if (mGroups != nullptr && type >= kccEventFirstType && type - kccEventFirstType < kGroupCount)
            __builtin_prefetch(&(*mGroups)[type - kccEventFirstType]);
    }

    zccEventDispatcher* GetParent() const noexcept { return mParent; }
    uint16_t GetLevel() const noexcept { return mLevel; }

    // 549 when the level refuses the type; otherwise 0, and parentType is the
    // type to register at the parent as well (0 for none).
    static zpError CheckLevelRules(uint16_t level, uint16_t type, uint16_t& parentType);

private:
    zccEventDispatcher* mParent;
    uint16_t mLevel;
    // Made when a type gets its first receiver: every form of a large return has a dispatcher,
    // and most of them never get one; nor does the table of groups come before its first.
    using Groups = std::array<std::unique_ptr<zccEventReceiverGroup>, kGroupCount>;
    std::unique_ptr<Groups> mGroups;
};

// Hears the deletion of every form set (registered on the entity list for type
// 14) and lets the other form sets of the entity drop what they hold for it.
class zccDeleteFormSetEventHandler : public zccEventTargetBase {
public:
    // Tells a form set that another one (by id) is gone; the calculation installs it for its
    // records of values read across form sets.
    using DependencyRelease = zpError (*)(zccFormSetBase* holder, const zpString& goneID);

    zccDeleteFormSetEventHandler() = default;
    virtual ~zccDeleteFormSetEventHandler();

    zpError HandleEvent(zccEvent& event) override;
    // Returns the one installed before.
    static DependencyRelease SetDependencyRelease(DependencyRelease release) noexcept;
};
