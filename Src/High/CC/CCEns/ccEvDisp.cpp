// The event dispatcher with its receiver lists and groups, and the form-set deletion handler.

#include "Src/High/CC/CCEns/ccEvDisp.h"

#include <algorithm>
#include <cstddef>
#include <new>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreIO/ccFSBase.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Delivers events to registered receivers by event type and level. A dispatcher holds one receiver
// group per type, created on first registration, and a link to its parent; a group keeps receivers
// with use counts in a flat list. Registering at one level may register the receiver with the
// parent too, and Dispatch climbs the same links. While a group is notifying, its list must not
// move, so removals only lower counts and new receivers wait in a second list until Purge merges
// them. The handler at the end makes an entity's loaded form sets release what they hold of a
// deleted one.
static const char kThisFile[] = "Src/High/CC/CCEns/ccEvDisp";

namespace {

zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    return zpCodedError(code, kThisFile, line, text);
}

// Addresses are compared and hashed as integers, because `<` on pointers to unrelated objects has
// no specified order.
uintptr_t KeyOf(const zccEventTargetBase* receiver)
{
    return reinterpret_cast<uintptr_t>(receiver);
}

} // namespace

// ---------------------------------------------------------------- flat entry list

zccEventReceiverList::~zccEventReceiverList()
{
    Free();
}

// Returns the list to its starting state: room for one entry inside the object, no heap block, no
// index. The index lives in the same block as the entries, so the single delete releases both and
// mSlots has to be cleared with it.
void zccEventReceiverList::Free() noexcept
{
    if (mData != &mInline)
        ::operator delete(mData);
    mData = &mInline;
    mInline = Entry{nullptr, 0};
    mSlots = nullptr;
    mSlotMask = 0;
    mSlotShift = 64;
    mSize = 0;
    mCapacity = 1;
    mSorted = 0;
    mSpent = 0;
    mRecent = 0;
}

// The multiplication spreads the address over the high bits and the shift keeps just enough of
// them for a slot number: with 128 slots the shift is 57, leaving 7 bits, 0 to 127. Call it only
// while an index exists, since without one mSlotShift is 64 and shifting a 64-bit value by that is
// undefined.
uint32_t zccEventReceiverList::SlotOf(const zccEventTargetBase* receiver) const noexcept
{
    return static_cast<uint32_t>((uint64_t(KeyOf(receiver)) * 0x9E3779B97F4A7C15ull) >> mSlotShift);
}

// Linear probing: a taken slot sends the search to the next, wrapping through the mask. It neither
// looks for an earlier entry of the same receiver nor checks for a full table, so a free slot must
// exist.
void zccEventReceiverList::IndexAt(uint32_t place) noexcept
{
    uint32_t slot = SlotOf(mData[place].receiver);
    while (mSlots[slot] != kNoPlace)
        slot = (slot + 1) & mSlotMask;
    mSlots[slot] = place;
}

// Must follow every change that moves entries, because the index stores places, not pointers.
// Without an index it only resets the place Find tries first.
void zccEventReceiverList::Reindex() noexcept
{
    mRecent = 0;
    if (mSlots == nullptr)
        return;
    for (uint32_t slot = 0; slot <= mSlotMask; ++slot)
        mSlots[slot] = kNoPlace;
    for (uint32_t place = 0; place < mSize; ++place)
        IndexAt(place);
}

// Capacity runs 1, 4, 8, 16 and so on, so the slot count, twice that, is a power of two as the
// mask and shift require. On failure it returns false before touching any member, leaving the list
// usable as it was. Success moves the entries, so Entry pointers obtained earlier become invalid.
bool zccEventReceiverList::Grow() noexcept
{
    const uint64_t capacity = mCapacity < 4 ? 4 : uint64_t(mCapacity) * 2;
    const uint64_t slots = capacity > kWalkLimit ? capacity * 2 : 0;  // at most half full
    if (slots > (uint64_t(1) << 31))
        return false;
    void* block = ::operator new(size_t(capacity * sizeof(Entry) + slots * sizeof(uint32_t)), std::nothrow);
    if (block == nullptr)
        return false;
    auto* entries = static_cast<Entry*>(block);
    for (uint32_t i = 0; i < mSize; ++i)
        entries[i] = mData[i];
    if (mData != &mInline)
        ::operator delete(mData);
    mData = entries;
    mCapacity = uint32_t(capacity);
    if (slots != 0) {
        // The index occupies the tail of the block, right behind the full entry capacity.
        mSlots = reinterpret_cast<uint32_t*>(entries + capacity);
        mSlotMask = uint32_t(slots - 1);
        uint32_t bits = 0;
        while ((uint64_t(1) << bits) < slots)
            ++bits;
        mSlotShift = 64 - bits;
    }
    Reindex();
    return true;
}

// Tries the last place found, then its successor, then walks the list or probes the index. Spent
// entries are found as well, so callers must look at uses before treating a receiver as
// registered. Although const, it updates mRecent.
zccEventReceiverList::Entry* zccEventReceiverList::Find(const zccEventTargetBase* receiver) const noexcept
{
    if (mRecent < mSize && mData[mRecent].receiver == receiver)
        return &mData[mRecent];
    // A tree's items go in the order they came: the next one is likeliest to be asked for next.
    if (mRecent + 1 < mSize && mData[mRecent + 1].receiver == receiver)
        return &mData[++mRecent];
    if (mSlots == nullptr) {
        for (uint32_t place = 0; place < mSize; ++place)
            if (mData[place].receiver == receiver) {
                mRecent = place;
                return &mData[place];
            }
        return nullptr;
    }
    // Ends for an unknown receiver because at least half the slots are empty, and an empty slot
    // proves the receiver was never placed further along.
    for (uint32_t slot = SlotOf(receiver);; slot = (slot + 1) & mSlotMask) {
        const uint32_t place = mSlots[slot];
        if (place == kNoPlace)
            return nullptr;
        if (mData[place].receiver == receiver) {
            mRecent = place;
            return &mData[place];
        }
    }
}

// Does not check for duplicates; callers use Find first. The new entry has no uses and counts as
// dropped until the caller adds one. Returns null when memory runs out, with the list unchanged.
zccEventReceiverList::Entry* zccEventReceiverList::Append(zccEventTargetBase* receiver) noexcept
{
    if (mSize == mCapacity && !Grow())
        return nullptr;
    const uint32_t place = mSize++;
    mData[place] = Entry{receiver, 0};
    // mSorted is the length of the leading run in address order. Appending addresses 10, 20, 15,
    // 30 takes it to 1, 2, 2, 2: once 15 breaks the run, 30 no longer extends it.
    if (mSorted == place && (place == 0 || KeyOf(mData[place - 1].receiver) < KeyOf(receiver)))
        ++mSorted;
    if (mSlots != nullptr)
        IndexAt(place);
    mRecent = place;
    return &mData[place];
}

// Call once when an entry's uses reach zero outside a dispatch. It may move or free the entries,
// so the caller's Entry pointer must not be used afterwards.
void zccEventReceiverList::Spent() noexcept
{
    ++mSpent;
    // A tree going takes its receivers out one after another: the list is closed up only when
    // three in four are spent (each closing builds the index again) or one is left.
    const uint32_t live = mSize - mSpent;
    // With 100 entries, 75 spent gives 25 > 25 and nothing happens; the 76th gives 25 > 24 and
    // closes the list.
    if (live <= 1 || mSpent / 3 > live)
        DropSpent();
}

// Goes by zero uses, not by mSpent, so it also drops entries emptied during a dispatch, which were
// never counted there. Survivors keep their order, so those from the sorted run still form one.
void zccEventReceiverList::DropSpent() noexcept
{
    uint32_t kept = 0;
    uint32_t sortedKept = 0;
    for (uint32_t place = 0; place < mSize; ++place) {
        if (mData[place].uses == 0)
            continue;
        if (place < mSorted)
            ++sortedKept;
        mData[kept++] = mData[place];
    }
    if (kept == 0) {
        Free();
        return;
    }
    if (kept == 1 && mData != &mInline) {
        // Copied out first, because Free deletes the block that holds it.
        const Entry only = mData[0];
        Free();
        mInline = only;
        mSize = 1;
        mSorted = 1;
        return;
    }
    mSize = kept;
    mSorted = sortedKept;
    mSpent = 0;
    Reindex();
}

// Sorts only the unsorted tail and merges it into the leading run, so a few late additions do not
// cost a full sort. Not to be called while a Notify is walking the entries.
void zccEventReceiverList::SortByAddress() noexcept
{
    if (mSorted == mSize)
        return;
    auto byAddress = [](const Entry& a, const Entry& b) { return KeyOf(a.receiver) < KeyOf(b.receiver); };
    std::sort(mData + mSorted, mData + mSize, byAddress);
    std::inplace_merge(mData, mData + mSorted, mData + mSize, byAddress);
    mSorted = mSize;
    Reindex();
}

// ---------------------------------------------------------------- groups

zccEventReceiverGroup::zccEventReceiverGroup() = default;

zccEventReceiverGroup::~zccEventReceiverGroup() = default;

uint16_t zccEventReceiverGroup::GetUseCount(const zccEventTargetBase* receiver) const
{
    const zccEventReceiverList::Entry* entry = mEntries.Find(receiver);
    if (entry == nullptr && mAddedDuringDispatch != nullptr)
        entry = mAddedDuringDispatch->Find(receiver);
    return entry != nullptr ? entry->uses : 0;
}

// Counts one more use, so each Add needs its own Remove. The main list is searched first even
// during a dispatch: a receiver that has an entry there is counted there and not in the waiting
// list.
zpError zccEventReceiverGroup::Add(zccEventTargetBase* receiver)
{
    if (zccEventReceiverList::Entry* entry = mEntries.Find(receiver)) {
        // Outside a dispatch an entry without uses is a spent one taken up again; during one it
        // was emptied by that dispatch and is dropped after it unless taken up again.
        if (entry->uses == 0 && mDispatching == 0)
            mEntries.Revived();
        entry->AddUse();
        return 0;
    }
    if (mDispatching == 0) {
        zccEventReceiverList::Entry* made = mEntries.Append(receiver);
        if (made == nullptr)
            return Coded(3, __LINE__, "no memory for an event receiver");
        made->AddUse();
        return 0;
    }
    if (mAddedDuringDispatch == nullptr) {
        mAddedDuringDispatch.reset(new (std::nothrow) zccEventReceiverList());
        if (mAddedDuringDispatch == nullptr)
            return Coded(3, __LINE__, "no memory for the receivers added while dispatching");
    }
    zccEventReceiverList::Entry* entry = mAddedDuringDispatch->Find(receiver);
    if (entry != nullptr && entry->uses == 0)
        mAddedDuringDispatch->Revived();
    if (entry == nullptr)
        entry = mAddedDuringDispatch->Append(receiver);
    if (entry == nullptr)
        return Coded(3, __LINE__, "no memory for an event receiver");
    entry->AddUse();
    return 0;
}

// Takes back one use; the entry goes only with the last one. During a dispatch that last removal
// merely sets mPurgePending, as calling Spent could shift entries under the running loop.
zpError zccEventReceiverGroup::Remove(zccEventTargetBase* receiver)
{
    if (zccEventReceiverList::Entry* entry = mEntries.Find(receiver); entry != nullptr && entry->uses != 0) {
        if (--entry->uses == 0) {
            if (mDispatching != 0)
                mPurgePending = 1;
            else
                mEntries.Spent();
        }
        return 0;
    }
    if (mDispatching != 0 && mAddedDuringDispatch != nullptr) {
        zccEventReceiverList::Entry* added = mAddedDuringDispatch->Find(receiver);
        if (added != nullptr && added->uses != 0) {
            if (--added->uses == 0)
                mAddedDuringDispatch->Spent();
            return 0;
        }
    }
    return Coded(kccErrNoReceiver, __LINE__, "the receiver is not registered for this event type");
}

// Calls receivers in address order, not in order of registration, and skips the sender. A handler
// may cause a nested Notify of this group; only the outermost one sorts beforehand and purges
// afterwards.
zpError zccEventReceiverGroup::Notify(zccEvent& event)
{
    if (mDispatching == 0) {
        // A receiver removed before this dispatch and added during it waits for the next one.
        if (mEntries.GetSpentCount() != 0)
            mEntries.DropSpent();
        mEntries.SortByAddress();
    }
    ++mDispatching;
    zpError result(0);
    zccEventTargetBase* sender = event.GetContext().GetSender();
    // The entries do not move while any Notify of this group runs: removals only zero a use
    // count, additions wait aside.
    const uint32_t count = mEntries.GetSize();
    for (uint32_t i = 0; i < count; ++i) {
        const zccEventReceiverList::Entry& entry = mEntries.At(i);
        zccEventTargetBase* receiver = entry.GetReceiver();
        if (receiver == nullptr || receiver == sender)
            continue;
        zpError answer = receiver->HandleEvent(event);
        // An abort does not cut the loop short: the remaining receivers still hear the event, and
        // the first abort is what the caller gets. Any other error code from a handler is dropped.
        if (answer.GetCode() == kccErrEventAbort && result.IsOK())
            result = answer;
    }
    if (mDispatching == 1) {
        zpError purged = Purge();
        if (result.IsOK())
            result = purged;
    }
    --mDispatching;
    return result;
}

// Drops emptied entries first, then moves the waiting receivers over with their counts.
zpError zccEventReceiverGroup::Purge()
{
    if (mPurgePending != 0) {
        mEntries.DropSpent();
        mPurgePending = 0;
    }
    if (mAddedDuringDispatch != nullptr) {
        for (uint32_t i = 0; i < mAddedDuringDispatch->GetSize(); ++i) {
            zccEventReceiverList::Entry& added = mAddedDuringDispatch->At(i);
            if (added.uses == 0)
                continue;
            // A receiver removed and added again meanwhile has an entry already.
            zccEventReceiverList::Entry* entry = mEntries.Find(added.receiver);
            if (entry != nullptr && entry->uses == 0 && mDispatching == 0)
                mEntries.Revived();
            if (entry == nullptr)
                entry = mEntries.Append(added.receiver);
            if (entry == nullptr)
                return Coded(3, __LINE__, "no memory for an event receiver");
            entry->uses = uint16_t(entry->uses + added.uses);
            // Marks this one as moved, so that if a later Append fails, the next Purge does not
            // add its uses again.
            added.uses = 0;
        }
        mAddedDuringDispatch.reset();
    }
    return 0;
}

// ---------------------------------------------------------------- dispatcher

static_assert(kccEventLastType - kccEventFirstType + 1 == zccEventDispatcher::kGroupCount,
              "one receiver group per event type");

zccEventDispatcher::zccEventDispatcher(zpError& rError, zccEventDispatcher* parent, uint16_t level)
    : mParent(parent), mLevel(level)
{
    (void)rError;
}

zccEventDispatcher::~zccEventDispatcher() = default;

// Refuses types a level does not take and names the type to register with the parent, 0 meaning
// none. Registering for kccEventFormTitleChange at form level leads to kccEventDeleteFormSet at a
// form-set parent, and from there to kccEventDeleteEntity above it. Dispatch never goes downwards,
// so this is how a receiver on a form hears that its form set or entity is going.
zpError zccEventDispatcher::CheckLevelRules(uint16_t level, uint16_t type, uint16_t& parentType)
{
    parentType = 0;
    if (level == kLevelFormSet) {
        if (type == kccEventNewEntity || type == kccEventDeleteEntity)
            return Coded(kccErrLevelRule, __LINE__, "a form set takes no entity events");
        if (type == kccEventDeleteFormSet)
            parentType = kccEventDeleteEntity;
    } else if (level == kLevelForm) {
        // Relies on the event numbers from kccEventNewEntity to kccEventDeleteFormSet being
        // contiguous.
        if (type >= kccEventNewEntity && type <= kccEventDeleteFormSet)
            return Coded(kccErrLevelRule, __LINE__, "a form takes no entity or form-set events");
        switch (type) {
        case kccEventDeleteForm:
        case kccEventFormCopyNumChange:
        case kccEventFormTitleChange:
        case kccEventDeleteRecord:
        case kccEventRecordTitleChange:
        case kccEventFormValueChange:
        case kccEventFormValueOverrideOff:
            parentType = kccEventDeleteFormSet;
            break;
        default:
            break;
        }
    }
    return 0;
}

// Null means either a type out of range or a group not yet created; AddReceiver has to tell the
// two apart.
zccEventReceiverGroup* zccEventDispatcher::GetGroup(uint16_t type) const
{
    if (type < kccEventFirstType || type - kccEventFirstType >= kGroupCount)
        return nullptr;
    return mGroups != nullptr ? (*mGroups)[type - kccEventFirstType].get() : nullptr;
}

zpError zccEventDispatcher::AddReceiver(zccEventTargetBase* receiver, uint16_t type)
{
    uint16_t parentType = 0;
    zpError result = CheckLevelRules(mLevel, type, parentType);
    if (result.IsError())
        return result;
    zccEventReceiverGroup* group = GetGroup(type);
    if (group == nullptr) {
        if (type < kccEventFirstType || type > kccEventLastType)
            return Coded(5, __LINE__, "no event type of that number");
        if (mGroups == nullptr) {
            mGroups.reset(new (std::nothrow) Groups());
            if (mGroups == nullptr)
                return Coded(3, __LINE__, "no memory for an event receiver group");
        }
        group = new (std::nothrow) zccEventReceiverGroup();
        if (group == nullptr)
            return Coded(3, __LINE__, "no memory for an event receiver group");
        (*mGroups)[type - kccEventFirstType].reset(group);
    }
    result = group->Add(receiver);
    if (result.IsOK() && parentType != 0 && mParent != nullptr)
        result = mParent->AddReceiver(receiver, parentType);
    return result;
}

// Mirrors AddReceiver level by level, so the use counts above fall together with those here.
zpError zccEventDispatcher::RemoveReceiver(zccEventTargetBase* receiver, uint16_t type)
{
    uint16_t parentType = 0;
    zpError result = CheckLevelRules(mLevel, type, parentType);
    if (result.IsError())
        return result;
    zccEventReceiverGroup* group = GetGroup(type);
    if (group == nullptr)
        return Coded(kccErrNoReceiver, __LINE__, "no receivers of this event type here");
    // A group left empty stays until the dispatcher dies.
    result = group->Remove(receiver);
    if (result.IsOK() && parentType != 0 && mParent != nullptr)
        result = mParent->RemoveReceiver(receiver, parentType);
    return result;
}

zpError zccEventDispatcher::NotifyGroup(uint16_t type, zccEvent& event)
{
    zccEventReceiverGroup* group = GetGroup(type);
    return group != nullptr ? group->Notify(event) : zpError(0);
}

namespace {

// The groups of one level that hear an event of type t, in their order; stops at the first error.
zpError NotifyLevel(zccEventDispatcher& level, uint16_t t, zccEvent& event)
{
    // The event keeps its own type while it passes through the groups of what the deletion takes
    // along. A receiver in several of these groups is called once for each.
    zpError result = level.NotifyGroup(t, event);
    if (result.IsOK() && t == kccEventDeleteEntity)
        result = level.NotifyGroup(kccEventDeleteFormSet, event);
    if (result.IsOK() && (t == kccEventDeleteEntity || t == kccEventDeleteFormSet))
        result = level.NotifyGroup(kccEventDeleteForm, event);
    if (t == kccEventDeleteEntity || t == kccEventDeleteFormSet || t == kccEventDeleteForm) {
        static const uint16_t kDependent[] = {kccEventFormCopyNumChange, kccEventFormTitleChange,
                                              kccEventDeleteRecord, kccEventFormValueChange,
                                              kccEventFormValueOverrideOff};
        for (uint16_t type : kDependent) {
            if (result.IsError())
                break;
            result = level.NotifyGroup(type, event);
        }
    }
    if (result.IsOK())
        result = level.NotifyGroup(kccEventAny, event);
    return result;
}

} // namespace

// Level by level up to the top, in a loop: an event of a form passes three or four levels.
zpError zccEventDispatcher::Dispatch(zccEvent& event)
{
    const uint16_t t = event.GetType();
    zpError result(0);
    // The parent link is read after a level's receivers have run, so no handler may destroy a
    // dispatcher on this path. An error at one level keeps the event from those above.
    for (zccEventDispatcher* level = this; level != nullptr && result.IsOK(); level = level->mParent)
        result = NotifyLevel(*level, t, event);
    return result;
}

// ---------------------------------------------------------------- form-set deletion

namespace {
zccDeleteFormSetEventHandler::DependencyRelease gDependencyRelease = nullptr;
}

zccDeleteFormSetEventHandler::~zccDeleteFormSetEventHandler() = default;

// One hook serves the whole program; the previous one is returned so that a caller can put it
// back. Null turns the release off.
zccDeleteFormSetEventHandler::DependencyRelease zccDeleteFormSetEventHandler::SetDependencyRelease(
    DependencyRelease release) noexcept
{
    const DependencyRelease previous = gDependencyRelease;
    gDependencyRelease = release;
    return previous;
}

zpError zccDeleteFormSetEventHandler::HandleEvent(zccEvent& event)
{
    if (event.GetType() != kccEventDeleteFormSet)
        return 0;
    zccFormSetBase* formSet = event.GetContext().GetFormSet();
    if (formSet == nullptr || formSet->GetFormSetID().IsEmpty())
        return 0;
    zccEntity* entity = formSet->GetEntity();
    if (entity == nullptr)
        return 0;
    zccFormSetInfoList directory;
    zpError result(0);
    entity->ReadFormSetInfoList(result, directory);
    // These two codes from reading the directory count as nothing to release; any other error goes
    // back to the caller.
    if (result.GetCode() == 543 || result.GetCode() == 146)
        return 0;
    if (result.IsError())
        return result;
    // Every form set of the directory in memory drops what it read of the one going; the
    // first failure ends the walk.
    for (uint16_t i = 0; result.IsOK() && i < directory.GetCount(); ++i) {
        zccFormSetInfo* info = directory.GetAt(i);
        if (info == nullptr)
            continue;
        // Only form sets the entity can find are handled. The one being deleted is not left out if
        // the directory still lists it, so the hook may receive it as holder too.
        zccFormSetBase* holder = entity->FindFormSetByID(info->GetName());
        if (holder != nullptr && gDependencyRelease != nullptr)
            result = gDependencyRelease(holder, formSet->GetFormSetID());
    }
    return result;
}
