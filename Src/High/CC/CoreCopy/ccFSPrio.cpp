// The whole of zccFormSetPriorityPO and zccFormSetOrderedList, and the priority class's registration.

#include "Src/High/CC/CoreCopy/ccFSPrio.h"

#include <new>
#include <sstream>
#include <string>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccPersReg.h"
#include "Src/High/CC/CoreIO/ccFSBase.h"
#include "Src/High/QKN/Logging/qknLogging.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pExcept.h"

// Stores the name of an entity's preferred form set and sorts the entity's form sets with that one
// ahead of its kind. GetOrCreate finds or makes the storing object, and Load removes any others
// from the entity. The ordered list collects form-set records and sorts them once, in its
// constructor, so later name changes do not move them. The two classes meet in Rank: it calls
// IsPriorityFormSet, which reads the name through GetOrCreate, so sorting alone can add a priority
// object to the entity.
static const char kThisFile[] = "Src/High/CC/CoreCopy/ccFSPrio";

namespace {

const char kLogDomain[] = "VKR.MOFS";

// The name given here is written in front of each stored object and is what a reader creates the
// object by, so changing it would make stored priority objects unknown.
zccPersistentClassRecord gRecord =
    zccClassRecord<zccFormSetPriorityPO, zccPersistentClassRecord::kEntity>("zccFormSetPriorityPO");

} // namespace

// ---- zccFormSetPriorityPO ----

zccFormSetPriorityPO::zccFormSetPriorityPO(zpError& rError, zccEntity* entity) : zccPersistentBase(rError, entity) {}

zccFormSetPriorityPO::~zccFormSetPriorityPO() = default;

const zccPersistentClassRecord* zccFormSetPriorityPO::GetClassRecord() const
{
    return &gRecord;
}

void zccRegisterFormSetPriorityClass()
{
    zccPersistentBase::RegisterClassRecord(gRecord);
}

zccFormSetPriorityPO* zccFormSetPriorityPO::GetOrCreate(zpError& rError, zccEntity* entity)
{
    if (rError.IsError())
        return nullptr;
    if (entity == nullptr) {
        rError = zpError(3);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "no entity for the form-set priority"));
        return nullptr;
    }
    // An existing object is reused, which keeps repeated calls from adding a second one.
    if (auto* found = dynamic_cast<zccFormSetPriorityPO*>(entity->FindPersistentObject(kClassID)))
        return found;
    auto* made = new (std::nothrow) zccFormSetPriorityPO(rError, entity);
    if (made == nullptr) {
        rError = zpError(3);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "no memory for the form-set priority"));
        return nullptr;
    }
    // The constructor reports failure through rError only, so the half-made object has to be
    // deleted here.
    if (rError.IsError()) {
        delete made;
        return nullptr;
    }
    return made;
}

void zccFormSetPriorityPO::GetName(zpError& rError, zpString& out) const
{
    out.Assign(mName);
    // Sets rError to no error whatever it held, so an earlier error must be dealt with before the
    // call.
    rError = zpError(0);
}

void zccFormSetPriorityPO::SetName(zpError& rError, const zpString& name)
{
    mName.Assign(name);
    rError = zpError(0);
}

zpError zccFormSetPriorityPO::Store(zosStream& out)
{
    zpError error = zccPersistentBase::Store(out);
    if (error.IsError())
        return error;
    // After the base data come the format, a 16-bit length and the raw characters without a
    // terminator. The name ABC gives format 1, length 3 and three bytes; an empty name ends after
    // its length.
    out << kStoredFormat << static_cast<uint16_t>(mName.GetLength());
    if (!mName.IsEmpty()) {
        zosRawBlock block;
        block.length = mName.GetLength();
        block.data = const_cast<char*>(mName.GetText());
        out << block;
    }
    return out.GetStatus();
}

zpError zccFormSetPriorityPO::Load(zosStream& in, uint16_t& keep)
{
    mName.Clear();
    keep = 1;
    zpError error = zccPersistentBase::Load(in, keep);
    // The base can ask for the object to be dropped without reporting an error; the caller then
    // sees keep other than 1.
    if (error.IsError() || keep != 1)
        return error;
    uint16_t format = 0;
    in >> format;
    if (in.GetStatus().IsError())
        return in.GetStatus();
    // Another format is no error: keep becomes 0, the caller deletes this object and its load can
    // go on.
    if (format != kStoredFormat) {
        keep = 0;
        return 0;
    }
    uint16_t length = 0;
    in >> length;
    std::string text(length, '\0');
    if (in.GetStatus().IsOK() && length != 0) {
        zosRawBlock block;
        block.length = length;
        block.data = text.data();
        in >> block;
        // A short read can leave the stream status OK, so the returned length is compared too: 6
        // bytes where 10 were announced is a truncated value.
        if (in.GetStatus().IsOK() && block.length != length) {
            zpError cut(zosStream::kTruncatedValue);
            cut.AddContext(zpCStringContext(kThisFile, __LINE__, "a stored priority name is cut short"));
            return cut;
        }
    }
    if (in.GetStatus().IsError())
        return in.GetStatus();
    error = mName.Assign(text.c_str());
    if (error.IsError())
        return error;

    // One priority object per entity: the one read last replaces the others.
    zccEntity* entity = GetEntity();
    // Counts the listed priority objects, this one included if it is attached. With three in the
    // list the count starts at 3, two are removed, and 1 is logged.
    uint32_t count = 0;
    if (entity != nullptr) {
        zpMoveableArrayList& objects = entity->GetPersistentObjectList();
        for (uint16_t i = 0; i < objects.GetCount(); ++i) {
            const zpBase* object = objects.GetAt(i);
            if (object != nullptr && object->GetClassID() == kClassID)
                ++count;
        }
        // Each removal shifts the later indexes, so the search starts again from the front. It
        // ends when no other priority object is left or the list refuses a removal.
        for (;;) {
            zpBase* other = nullptr;
            for (uint16_t i = 0; i < objects.GetCount() && other == nullptr; ++i) {
                zpBase* object = objects.GetAt(i);
                if (object != nullptr && object != this && object->GetClassID() == kClassID)
                    other = object;
            }
            if (other == nullptr || !objects.RemoveItem(other))
                break;
            // Deleted only after it has left the list, which therefore holds no pointer to a dead
            // object.
            delete other;
            --count;
        }
    }
    if (qknLogging::IsInfoEnabled(kLogDomain)) {
        std::ostringstream text;
        text << "zccFormSetPriorityPO::Load() for entity: " << static_cast<const void*>(entity)
             << ": number of zccFormSetPriorityPO's attached to the entity: " << count;
        qknLogging::LogInfo(text.str(), kLogDomain);
    }
    return 0;
}

// ---- zccFormSetOrderedList ----

int16_t zccFormSetOrderedList::Rank(const zccFormSetInfo* record)
{
    // The bits are tested in this order, so a record with bits 0 and 3 ranks 4, not 1.
    if (record->HasKindBit0())
        return 4;
    if (record->HasKindBit1()) {
        bool priority = false;
        // A record without a form set cannot be asked for priority and stays at 2.
        if (record->HasFormSet()) {
            // IsPriorityFormSet throws when the priority object cannot be had; catching it here
            // keeps the exception from breaking off a sort.
            try {
                priority = record->GetFormSet()->IsPriorityFormSet();
            } catch (const zpExceptionBase&) {
                priority = false;  // no priority object to be had: no form set has priority
            }
        }
        return priority ? 3 : 2;
    }
    if (record->HasKindBit3())
        return 1;
    return -1;
}

int16_t zccFormSetOrderedList::CompareRecords(const void* element, const void* key, uintptr_t)
{
    const auto* a = dynamic_cast<const zccFormSetInfo*>(static_cast<const zpBase*>(element));
    const auto* b = dynamic_cast<const zccFormSetInfo*>(static_cast<const zpBase*>(key));
    if (a == nullptr || b == nullptr)
        return 0;
    // The key's rank comes first in the subtraction to put high ranks in front: element rank 4
    // against key rank 2 gives -2, so the element goes first. With equal ranks, ids 3 and 7 give
    // 4, and 7 goes first.
    const auto byRank = static_cast<int16_t>(Rank(b) - Rank(a));
    if (byRank != 0)
        return byRank;
    return static_cast<int16_t>(b->GetId() - a->GetId());
}

zccFormSetOrderedList::zccFormSetOrderedList(zccEntity* entity) : mEntity(entity)
{
    if (entity != nullptr) {
        zpError error(0);
        entity->BuildFormSetInfoList(error, mList);
    }
    // Runs for a null entity as well, with an empty list.
    Order();
}

zccFormSetOrderedList::zccFormSetOrderedList(zccFormSetInfoList& source)
{
    while (source.GetCount() > 0) {
        auto* record = static_cast<zccFormSetInfo*>(static_cast<zpBase*>(source.RemoveLast()));
        zpError error(0);
        // The record has already left source, so one that cannot be added has no owner and is
        // deleted.
        if (record != nullptr && mList.Add(error, record).IsError())
            delete record;
    }
    Order();
}

zccFormSetOrderedList::~zccFormSetOrderedList() = default;

void zccFormSetOrderedList::Order()
{
    // The compare function has to be in place before the sort that uses it.
    mList.SetCompareFunction(&CompareRecords);
    mList.Sort();
}
