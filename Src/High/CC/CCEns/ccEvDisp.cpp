#include "Src/High/CC/CCEns/ccEvDisp.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreIO/ccFSBase.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/Low/P/Primary/pErrMake.h"

static const char kThisFile[] = "Src/High/CC/CCEns/ccEvDisp";

namespace {

zccEventReceiverPlusUseCount* AsEntry(void* p)
{
    return static_cast<zccEventReceiverPlusUseCount*>(static_cast<zpBase*>(p));
}

const zccEventReceiverPlusUseCount* AsEntry(const void* p)
{
    return static_cast<const zccEventReceiverPlusUseCount*>(static_cast<const zpBase*>(p));
}

int16_t CompareAddresses(uintptr_t a, uintptr_t b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Entry against entry: the list's own order.
int16_t CompareEntries(const void* element, const void* key, uintptr_t)
{
    return CompareAddresses(reinterpret_cast<uintptr_t>(AsEntry(element)->GetTarget()),
                            reinterpret_cast<uintptr_t>(AsEntry(key)->GetTarget()));
}

// Entry against a receiver address.
int16_t CompareEntryToReceiver(const void* element, const void* key, uintptr_t)
{
    return CompareAddresses(reinterpret_cast<uintptr_t>(AsEntry(element)->GetTarget()),
                            reinterpret_cast<uintptr_t>(key));
}

zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    return zpCodedError(code, kThisFile, line, text);
}

} // namespace

zccEventReceiverPlusUseCount::~zccEventReceiverPlusUseCount() = default;

// ---------------------------------------------------------------- groups

zccEventReceiverGroup::zccEventReceiverGroup() : mEntries(true, 2, 2, &CompareEntries) {}

zccEventReceiverGroup::~zccEventReceiverGroup()
{
    mEntries.DeleteAll();
    if (mAddedDuringDispatch != nullptr) {
        mAddedDuringDispatch->DeleteAll();
        delete mAddedDuringDispatch;
    }
}

zccEventReceiverPlusUseCount* zccEventReceiverGroup::Lookup(const zccEventTargetBase* receiver,
                                                             uint32_t& index) const
{
    if (!mEntries.BinarySearch(receiver, index, &CompareEntryToReceiver))
        return nullptr;
    return AsEntry(mEntries.GetAt(index));
}

zccEventReceiverPlusUseCount* zccEventReceiverGroup::LookupAdded(const zccEventTargetBase* receiver,
                                                                  uint32_t& index) const
{
    if (mAddedDuringDispatch == nullptr ||
        !mAddedDuringDispatch->BinarySearch(receiver, index, &CompareEntryToReceiver))
        return nullptr;
    return AsEntry(mAddedDuringDispatch->GetAt(index));
}

zpError zccEventReceiverGroup::Insert(zpBigArrayList& list, zccEventReceiverPlusUseCount* entry)
{
    uint32_t index = 0;
    list.BinarySearch(entry->GetTarget(), index, &CompareEntryToReceiver);
    return list.InsertAt(index, static_cast<zpBase*>(entry));
}

uint16_t zccEventReceiverGroup::GetUseCount(const zccEventTargetBase* receiver) const
{
    uint32_t index = 0;
    const zccEventReceiverPlusUseCount* entry = Lookup(receiver, index);
    if (entry == nullptr)
        entry = LookupAdded(receiver, index);
    return entry != nullptr ? entry->GetUseCount() : 0;
}

zpError zccEventReceiverGroup::Add(zccEventTargetBase* receiver)
{
    uint32_t index = 0;
    zccEventReceiverPlusUseCount* entry = Lookup(receiver, index);
    if (entry == nullptr && mDispatching != 0)
        entry = LookupAdded(receiver, index);
    if (entry != nullptr) {
        entry->AddUse();
        return 0;
    }
    entry = new (std::nothrow) zccEventReceiverPlusUseCount(receiver);
    if (entry == nullptr)
        return Coded(3, __LINE__, "no memory for an event receiver");
    zpError result(0);
    if (mDispatching != 0) {
        if (mAddedDuringDispatch == nullptr) {
            mAddedDuringDispatch = new (std::nothrow) zpBigArrayList(true, 1, 1, &CompareEntries);
            if (mAddedDuringDispatch == nullptr) {
                delete entry;
                return Coded(3, __LINE__, "no memory for the receivers added while dispatching");
            }
        }
        result = Insert(*mAddedDuringDispatch, entry);
    } else {
        result = Insert(mEntries, entry);
    }
    if (result.IsError()) {
        delete entry;
        return result;
    }
    entry->AddUse();
    return 0;
}

zpError zccEventReceiverGroup::Remove(zccEventTargetBase* receiver)
{
    uint32_t index = 0;
    zccEventReceiverPlusUseCount* entry = Lookup(receiver, index);
    if (entry != nullptr && entry->GetUseCount() != 0) {
        entry->ReleaseUse();
        if (entry->GetUseCount() == 0) {
            if (mDispatching != 0) {
                mPurgePending = 1;
            } else {
                mEntries.RemoveAt(index);
                delete entry;
            }
        }
        return 0;
    }
    if (mDispatching != 0) {
        entry = LookupAdded(receiver, index);
        if (entry != nullptr) {
            entry->ReleaseUse();
            if (entry->GetUseCount() == 0) {
                mAddedDuringDispatch->RemoveAt(index);
                delete entry;
            }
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
    // The entry list does not change while any Notify of this group runs, so
    // indexes stay valid: removals only zero a use count, additions wait aside.
    uint32_t n = mEntries.GetCount();
    for (uint32_t i = 0; i < n; ++i) {
        zccEventReceiverPlusUseCount* entry = AsEntry(mEntries.GetAt(i));
        if (entry == nullptr)
            continue;
        zccEventTargetBase* receiver = entry->GetReceiver();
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
        for (uint32_t i = mEntries.GetCount(); i > 0; --i) {
            zccEventReceiverPlusUseCount* entry = AsEntry(mEntries.GetAt(i - 1));
            if (entry != nullptr && entry->GetUseCount() == 0) {
                mEntries.RemoveAt(i - 1);
                delete entry;
            }
        }
        mPurgePending = 0;
    }
    if (mAddedDuringDispatch != nullptr) {
        zpError result(0);
        while (mAddedDuringDispatch->GetCount() != 0) {
            zccEventReceiverPlusUseCount* entry = AsEntry(mAddedDuringDispatch->GetAt(0));
            // A receiver removed and added again meanwhile has an entry already.
            uint32_t index = 0;
            zccEventReceiverPlusUseCount* existing = Lookup(entry->GetTarget(), index);
            if (existing != nullptr) {
                for (uint16_t u = 0; u < entry->GetUseCount(); ++u)
                    existing->AddUse();
                mAddedDuringDispatch->RemoveAt(0);
                delete entry;
                continue;
            }
            result = Insert(mEntries, entry);
            if (result.IsError())
                break;
            mAddedDuringDispatch->RemoveAt(0);
        }
        if (result.IsError())
            return result;
        delete mAddedDuringDispatch;
        mAddedDuringDispatch = nullptr;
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
