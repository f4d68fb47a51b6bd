#include "Src/High/CC/CCEns/ccEvDisp.h"

#include <cstddef>
#include <iterator>
#include <new>
#include <tuple>
#include <utility>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreIO/ccFSBase.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/Low/P/Primary/pErrMake.h"

static const char kThisFile[] = "Src/High/CC/CCEns/ccEvDisp";

namespace {

zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    return zpCodedError(code, kThisFile, line, text);
}

uintptr_t KeyOf(const zccEventTargetBase* receiver)
{
    return reinterpret_cast<uintptr_t>(receiver);
}

} // namespace

zccEventReceiverPlusUseCount::~zccEventReceiverPlusUseCount() = default;

// ---------------------------------------------------------------- node blocks

zccEventNodePool::~zccEventNodePool()
{
    while (mChunks != nullptr) {
        Chunk* next = mChunks->next;
        ::operator delete(mChunks);
        mChunks = next;
    }
}

void* zccEventNodePool::Take(size_t size)
{
    if (mBlockSize == 0)
        mBlockSize = size;
    if (size != mBlockSize)
        return ::operator new(size);
    void* block = mFree;
    if (block != nullptr) {
        mFree = *static_cast<void**>(block);
    } else {
        if (mFreshLeft == 0 && !mInlineTaken && mBlockSize <= kInlineBytes) {
            mInlineTaken = true;
            mFresh = reinterpret_cast<char*>(mInline);
            mFreshLeft = 1;
        } else if (mFreshLeft == 0) {
            // The chunk's header is padded to the blocks' alignment.
            constexpr size_t kHeader = (sizeof(Chunk) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
                                       alignof(std::max_align_t);
            auto* chunk = static_cast<Chunk*>(::operator new(kHeader + mNextChunkBlocks * mBlockSize));
            chunk->next = mChunks;
            mChunks = chunk;
            mFresh = reinterpret_cast<char*>(chunk) + kHeader;
            mFreshLeft = mNextChunkBlocks;
            if (mNextChunkBlocks < 256)
                mNextChunkBlocks *= 2;
        }
        block = mFresh;
        mFresh += mBlockSize;
        --mFreshLeft;
    }
    ++mOut;
    return block;
}

void zccEventNodePool::Give(void* block, size_t size) noexcept
{
    if (size != mBlockSize) {
        ::operator delete(block);
        return;
    }
    *static_cast<void**>(block) = mFree;
    mFree = block;
    --mOut;
}

void zccEventNodePool::ReleaseWhenUnused() noexcept
{
    if (mOut != 0 || (mChunks == nullptr && !mInlineTaken))
        return;
    while (mChunks != nullptr) {
        Chunk* next = mChunks->next;
        ::operator delete(mChunks);
        mChunks = next;
    }
    mFree = nullptr;
    mFresh = nullptr;
    mFreshLeft = 0;
    mNextChunkBlocks = 2;
    mInlineTaken = false;
}

size_t zccEventNodePool::GetChunkCount() const noexcept
{
    size_t count = 0;
    for (const Chunk* chunk = mChunks; chunk != nullptr; chunk = chunk->next)
        ++count;
    return count;
}

// ---------------------------------------------------------------- groups

zccEventReceiverGroup::zccEventReceiverGroup()
    : mEntries(zccEventNodeAllocator<Value>(&mPool)), mRecent(mEntries.end())
{
}

// The trees go first, giving their nodes back to the pool.
zccEventReceiverGroup::~zccEventReceiverGroup()
{
    mAddedDuringDispatch.reset();
    mEntries.clear();
}

zccEventReceiverPlusUseCount* zccEventReceiverGroup::Lookup(const Entries& entries,
                                                             const zccEventTargetBase* receiver)
{
    const auto found = entries.find(KeyOf(receiver));
    return found != entries.end() ? const_cast<zccEventReceiverPlusUseCount*>(&found->second) : nullptr;
}

zpError zccEventReceiverGroup::Insert(Entries& entries, zccEventTargetBase* receiver,
                                      zccEventReceiverPlusUseCount*& made, Entries::iterator& at)
{
    made = nullptr;
    try {
        at = entries.emplace_hint(at, std::piecewise_construct, std::forward_as_tuple(KeyOf(receiver)),
                                  std::forward_as_tuple(receiver));
        made = &at->second;
    } catch (const std::bad_alloc&) {
        made = nullptr;
        return Coded(3, __LINE__, "no memory for an event receiver");
    }
    return 0;
}

void zccEventReceiverGroup::ReleaseNodesWhenEmpty() noexcept
{
    if (mEntries.empty() && (mAddedDuringDispatch == nullptr || mAddedDuringDispatch->empty()))
        mPool.ReleaseWhenUnused();
}

zccEventReceiverGroup::Entries::iterator zccEventReceiverGroup::Locate(const zccEventTargetBase* receiver,
                                                                      bool& found)
{
    const uintptr_t key = KeyOf(receiver);
    if (mRecent != mEntries.end() && mRecent->first == key) {
        found = true;
        return mRecent;
    }
    // Items register and go mostly in ascending address order: past the last entry, no search.
    const auto at = mEntries.empty() || mEntries.rbegin()->first < key ? mEntries.end() : mEntries.lower_bound(key);
    found = at != mEntries.end() && at->first == key;
    if (found)
        mRecent = at;
    return at;
}

uint16_t zccEventReceiverGroup::GetUseCount(const zccEventTargetBase* receiver) const
{
    const zccEventReceiverPlusUseCount* entry = Lookup(mEntries, receiver);
    if (entry == nullptr && mAddedDuringDispatch != nullptr)
        entry = Lookup(*mAddedDuringDispatch, receiver);
    return entry != nullptr ? entry->GetUseCount() : 0;
}

zpError zccEventReceiverGroup::Add(zccEventTargetBase* receiver)
{
    bool present = false;
    const auto place = Locate(receiver, present);
    zccEventReceiverPlusUseCount* entry = present ? &place->second : nullptr;
    if (entry == nullptr && mDispatching != 0 && mAddedDuringDispatch != nullptr)
        entry = Lookup(*mAddedDuringDispatch, receiver);
    if (entry != nullptr) {
        entry->AddUse();
        return 0;
    }
    Entries* into = &mEntries;
    if (mDispatching != 0) {
        if (mAddedDuringDispatch == nullptr) {
            mAddedDuringDispatch.reset(new (std::nothrow) Entries(zccEventNodeAllocator<Value>(&mPool)));
            if (mAddedDuringDispatch == nullptr)
                return Coded(3, __LINE__, "no memory for the receivers added while dispatching");
        }
        into = mAddedDuringDispatch.get();
    }
    Entries::iterator at = into == &mEntries ? place : into->end();
    zpError result = Insert(*into, receiver, entry, at);
    if (result.IsError())
        return result;
    if (into == &mEntries)
        mRecent = at;
    entry->AddUse();
    return 0;
}

zpError zccEventReceiverGroup::Remove(zccEventTargetBase* receiver)
{
    bool present = false;
    const auto found = Locate(receiver, present);
    if (present && found->second.GetUseCount() != 0) {
        found->second.ReleaseUse();
        if (found->second.GetUseCount() == 0) {
            if (mDispatching != 0) {
                mPurgePending = 1;
            } else {
                // The next one up is the likeliest to go next.
                mRecent = mEntries.erase(found);
                ReleaseNodesWhenEmpty();
            }
        }
        return 0;
    }
    if (mDispatching != 0 && mAddedDuringDispatch != nullptr) {
        const auto added = mAddedDuringDispatch->find(KeyOf(receiver));
        if (added != mAddedDuringDispatch->end()) {
            added->second.ReleaseUse();
            if (added->second.GetUseCount() == 0)
                mAddedDuringDispatch->erase(added);
            return 0;
        }
    }
    return Coded(kccErrNoReceiver, __LINE__, "the receiver is not registered for this event type");
}

zpError zccEventReceiverGroup::Notify(zccEvent& event)
{
    ++mDispatching;
    zpError result(0);
    zccEventTargetBase* sender = event.GetContext().GetSender();
    // The entries do not change while any Notify of this group runs, so the walk
    // stays valid: removals only zero a use count, additions wait aside.
    for (const auto& [key, entry] : mEntries) {
        zccEventTargetBase* receiver = entry.GetReceiver();
        if (receiver == nullptr || receiver == sender)
            continue;
        zpError answer = receiver->HandleEvent(event);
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

zpError zccEventReceiverGroup::Purge()
{
    if (mPurgePending != 0) {
        mRecent = mEntries.end();
        for (auto it = mEntries.begin(); it != mEntries.end();)
            it = it->second.GetUseCount() == 0 ? mEntries.erase(it) : std::next(it);
        mPurgePending = 0;
    }
    if (mAddedDuringDispatch != nullptr) {
        while (!mAddedDuringDispatch->empty()) {
            auto first = mAddedDuringDispatch->begin();
            // A receiver removed and added again meanwhile has an entry already.
            if (zccEventReceiverPlusUseCount* existing = Lookup(mEntries, first->second.GetTarget())) {
                for (uint16_t u = 0; u < first->second.GetUseCount(); ++u)
                    existing->AddUse();
                mAddedDuringDispatch->erase(first);
                continue;
            }
            try {
                mEntries.insert(mAddedDuringDispatch->extract(first));
            } catch (const std::bad_alloc&) {
                return Coded(3, __LINE__, "no memory for an event receiver");
            }
        }
        mAddedDuringDispatch.reset();
    }
    ReleaseNodesWhenEmpty();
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

zpError zccEventDispatcher::CheckLevelRules(uint16_t level, uint16_t type, uint16_t& parentType)
{
    parentType = 0;
    if (level == kLevelFormSet) {
        if (type == kccEventNewEntity || type == kccEventDeleteEntity)
            return Coded(kccErrLevelRule, __LINE__, "a form set takes no entity events");
        if (type == kccEventDeleteFormSet)
            parentType = kccEventDeleteEntity;
    } else if (level == kLevelForm) {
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

zccEventReceiverGroup* zccEventDispatcher::GetGroup(uint16_t type) const
{
    if (type < kccEventFirstType || type - kccEventFirstType >= kGroupCount)
        return nullptr;
    return mGroups[type - kccEventFirstType].get();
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
        group = new (std::nothrow) zccEventReceiverGroup();
        if (group == nullptr)
            return Coded(3, __LINE__, "no memory for an event receiver group");
        mGroups[type - kccEventFirstType].reset(group);
    }
    result = group->Add(receiver);
    if (result.IsOK() && parentType != 0 && mParent != nullptr)
        result = mParent->AddReceiver(receiver, parentType);
    return result;
}

zpError zccEventDispatcher::RemoveReceiver(zccEventTargetBase* receiver, uint16_t type)
{
    uint16_t parentType = 0;
    zpError result = CheckLevelRules(mLevel, type, parentType);
    if (result.IsError())
        return result;
    zccEventReceiverGroup* group = GetGroup(type);
    if (group == nullptr)
        return Coded(kccErrNoReceiver, __LINE__, "no receivers of this event type here");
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
    for (zccEventDispatcher* level = this; level != nullptr && result.IsOK(); level = level->mParent)
        result = NotifyLevel(*level, t, event);
    return result;
}

// ---------------------------------------------------------------- form-set deletion

namespace {
zccDeleteFormSetEventHandler::DependencyRelease gDependencyRelease = nullptr;
}

zccDeleteFormSetEventHandler::~zccDeleteFormSetEventHandler() = default;

void zccDeleteFormSetEventHandler::SetDependencyRelease(DependencyRelease release) noexcept
{
    gDependencyRelease = release;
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
    if (result.GetCode() == 543 || result.GetCode() == 146)
        return 0;
    if (result.IsError())
        return result;
    // The other form sets of the directory that are in memory drop what they read of the one going.
    for (uint16_t i = 0; i < directory.GetCount(); ++i) {
        zccFormSetInfo* info = directory.GetAt(i);
        if (info == nullptr)
            continue;
        zccFormSetBase* other = entity->FindFormSetByID(info->GetName());
        if (other != nullptr && other != formSet && gDependencyRelease != nullptr)
            gDependencyRelease(other, formSet->GetFormSetID());
    }
    return 0;
}
