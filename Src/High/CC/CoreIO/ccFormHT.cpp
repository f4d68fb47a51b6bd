// zccFormHashTable: the field values of one form instance by (field number, element index).
#include "Src/High/CC/CoreIO/ccFormHT.h"

#include <algorithm>
#include <iterator>
#include <cstring>
#include <new>

#include "Src/Low/P/OSFS/osCmpBlk.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Keeps field values in slots spread over several moveable buffers, the segments, and links the
// slots of each bucket into a chain by entry index. Once the table is large enough, an
// open-addressed index built on demand from the chains speeds up lookups; it can be dropped and
// rebuilt because the chains remain the real record. Slots can be reached only while their buffers
// are locked, so the operations that add, store or load lock the table themselves when the caller
// has not. Values travel in two stream forms: a raw image of heads and slots, and single elements
// whose chains are rebuilt on loading.
static const char kThisFile[] = "ccFormHT";

namespace {

zpError Raise(Error_t_t code, uint32_t line, const char* text = nullptr)
{
    return zpRaisedError(code, kThisFile, line, false, text);
}

// Stored entries read without a heap buffer (256 entries).
constexpr size_t kSmallSegmentBytes = 4096;

uint16_t Swap16(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }

// These helpers copy through memcpy because a position in a byte buffer need not be aligned for a
// 16-bit or 32-bit access.
void Put16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
uint16_t Get16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
void Put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
uint32_t Get32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Reverses the numbers of one stored entry in place: next, data, element, field, state.
void SwapStoredEntry(uint8_t* e)
{
    Put16(e, Swap16(Get16(e)));
    // The type is a single byte, so it reads the same in either byte order and can choose how the
    // data is reversed before anything else is known.
    const uint8_t type = e[3];
    // A handle is two separate 16-bit numbers. Reversing it as one 32-bit number would also
    // exchange the two halves.
    if (zccValue::IsHandleTypeCode(type)) {
        Put16(e + 4, Swap16(Get16(e + 4)));
        Put16(e + 6, Swap16(Get16(e + 6)));
    } else {
        Put32(e + 4, zosSwap32(Get32(e + 4)));
    }
    Put16(e + 8, Swap16(Get16(e + 8)));
    Put16(e + 10, Swap16(Get16(e + 10)));
    Put16(e + 14, Swap16(Get16(e + 14)));
}

// Decides the present bit that SetValueLocked stores. Type 0 is never present, types 1 to 3 are
// present when their data is not zero, and a handle is present when it names a slot. Other types
// count even with zero data: type 2 holding 0 is absent, while a type above 3 that is no handle is
// present with 0.
bool CountsAsPresent(const zccValue& v)
{
    const uint8_t type = v.GetType();
    if (type == 0)
        return false;
    if (type <= 3)
        return v.GetData() != 0;
    if (zccValue::IsHandleTypeCode(type))
        return v.GetSlot() != zccValueStringTable::kNoSlot;
    return true;
}

} // namespace

zccFormHashTable::zccFormHashTable()
{
    ResetHeads();
}

zccFormHashTable::~zccFormHashTable() { ClearSegments(); }

void zccFormHashTable::ResetHeads() { std::fill(std::begin(mHeads), std::end(mHeads), kEnd); }

// ---- locating ----

uint16_t zccFormHashTable::GetNext(uint16_t index) const
{
    Slot* slot = Locate(index);
    return slot != nullptr ? slot->next : kEnd;
}

// Walks one chain without the index. On a miss lastIndex is the last entry reached, on a hit the
// one before the match, and kEnd when no entry was passed.
zccFormValue* zccFormHashTable::FindEntry(uint16_t field, uint16_t element, uint16_t& lastIndex) const
{
    lastIndex = kEnd;
    uint16_t index = mHeads[BucketOf(field, element)];
    uint32_t steps = 0;
    // Nothing in the walk adds entries: the bound is counted once.
    const uint32_t count = GetCount();
    // A chain cannot have more links than the table has entries, so the step limit ends the walk
    // even if the links form a loop.
    while (index != kEnd && steps++ <= count) {
        Slot* slot = Locate(index);
        if (slot == nullptr)
            return nullptr;
        if (slot->GetFieldNumber() == field && slot->GetElementIndex() == element)
            return slot;
        lastIndex = index;
        index = slot->next;
    }
    return nullptr;
}

// Asks the index first and falls back to the chain. A miss is final only if the probe met no stale
// place; otherwise the entry may sit in the index under its former key, and only the chain can
// tell.
zccFormValue* zccFormHashTable::FindSlow(uint16_t field, uint16_t element) const
{
    if (EnsureIndex()) {
        bool stale = false;
        const uint16_t index = IndexLookup(Key(field, element), &stale);
        if (index != kEnd)
            return static_cast<zccFormValue*>(Locate(index));
        if (!stale)
            return nullptr;
        Invalidate();  // a place changed behind the table's back
    }
    uint16_t last = kEnd;
    return FindEntry(field, element, last);
}

// Gives the entry after which AddEntry has to link a new one, or kEnd for an empty bucket. With
// the index this is one read of mTails, without it a walk to the end of the chain, which makes
// adding many entries to a small table still cheap.
uint16_t zccFormHashTable::TailOf(uint16_t field, uint16_t element) const
{
    if (EnsureIndex())
        return mTails[BucketOf(field, element)];
    uint16_t index = mHeads[BucketOf(field, element)];
    uint16_t last = kEnd;
    uint32_t steps = 0;
    const uint32_t count = GetCount();
    while (index != kEnd && steps++ <= count) {
        Slot* slot = Locate(index);
        if (slot == nullptr)
            break;
        last = index;
        index = slot->next;
    }
    return last;
}

// ---- the index ----

bool zccFormHashTable::EnsureIndex() const
{
    if (mIndexValid)
        return true;
    const uint16_t count = GetCount();
    // A small table is searched by its chains alone, so an index left from a larger content gives
    // its memory back.
    if (count < kIndexFrom) {
        if (!mIndex.empty()) {
            std::vector<IndexPlace>().swap(mIndex);
            mTails.reset();
        }
        return false;
    }
    for (uint16_t s = 0; s < mSegmentCount; ++s)
        if (mSegments[s].used != 0 && mSegments[s].data == nullptr)
            return false;  // not locked: only the chains can be walked (and they fail)
    // At least twice the entries plus two, as a power of two so that a mask can wrap the probe.
    // 100 entries need 202 places and get 256. At this size the inserts below never make the index
    // grow.
    size_t capacity = 16;
    while (capacity < size_t(count) * 2 + 2)
        capacity *= 2;
    try {
        // The places past the capacity repeat the first ones; IndexPlaceAt keeps both copies
        // equal.
        mIndex.assign(capacity + kMirrored, IndexPlace{kEnd, 0});
        if (!mTails)
            mTails.reset(new uint16_t[kBucketCount]);
    } catch (...) {
        // Failing to get memory is no error here: mIndexValid stays false and callers walk the
        // chains.
        return false;
    }
    mIndexCount = 0;
    for (uint16_t b = 0; b < kBucketCount; ++b) {
        uint16_t index = mHeads[b];
        uint16_t last = kEnd;
        uint32_t steps = 0;
        while (index != kEnd && steps++ <= count) {
            Slot* slot = Locate(index);
            if (slot == nullptr)
                break;
            const uint32_t key = Key(slot->GetFieldNumber(), slot->GetElementIndex());
            // The first of a chain wins, as for a walk.
            if (IndexLookup(key) == kEnd)
                IndexInsert(key, index);
            last = index;
            index = slot->next;
        }
        // The tail is noted for every bucket, empty ones included, since TailOf reads mTails
        // without looking at the head.
        mTails[b] = last;
    }
    // Set only at the end, so a half-built index is not taken for a complete one. IndexLookup and
    // IndexInsert do not test this flag, which is why they can be used during the build.
    mIndexValid = true;
    return true;
}

// Probes place by place from the key's hash until an empty place. The index is kept at most half
// full, so there is an empty place to stop at. Places hold only an entry index and a short tag of
// the hash, and the key itself is read from the slot.
uint16_t zccFormHashTable::IndexLookup(uint32_t key, bool* stale) const
{
    if (mIndex.empty())
        return kEnd;
    const uint32_t hash = Mix(key);
    const uint16_t tag = TagOf(hash);
    const size_t mask = IndexCapacity() - 1;
    for (size_t h = hash & mask;; h = (h + 1) & mask) {
        const IndexPlace& place = mIndex[h];
        if (place.entry == kEnd)
            return kEnd;
        // Most foreign places are ruled out by the tag without touching the slot's memory.
        if (place.tag != tag)
            continue;
        const Slot* slot = Locate(place.entry);
        if (slot != nullptr) {
            const uint32_t held = Key(slot->GetFieldNumber(), slot->GetElementIndex());
            if (held == key)
                return place.entry;
            // The slot holds another key. If that key has the same tag, the place is in order and
            // the two merely collide. If its tag differs, the slot's field or element changed
            // after it was indexed.
            if (TagOf(Mix(held)) == tag)
                continue;  // another key with the same tag
        }
        // The probe goes on after a stale place, because the wanted key may still follow further
        // along.
        if (stale != nullptr)
            *stale = true;
    }
}

// Puts an entry in the first empty place from its hash on. It checks neither for duplicates nor
// for room: callers look the key up first, and IndexInsert provides the room.
void zccFormHashTable::IndexPlaceAt(uint32_t key, uint16_t index) const
{
    const size_t capacity = IndexCapacity();
    const uint32_t hash = Mix(key);
    size_t h = hash & (capacity - 1);
    while (mIndex[h].entry != kEnd)
        h = (h + 1) & (capacity - 1);
    mIndex[h] = IndexPlace{index, TagOf(hash)};
    // A place near the start has a second copy past the end, which must change together with it.
    if (h < kMirrored)
        mIndex[capacity + h] = mIndex[h];
    ++mIndexCount;
}

void zccFormHashTable::IndexInsert(uint32_t key, uint16_t index) const
{
    // Keeps the index at most half full. With 16 places eight entries fit; the ninth gives 9 * 2 =
    // 18 > 16 and the index doubles to 32.
    if ((mIndexCount + 1) * 2 > IndexCapacity()) {
        // The places keep no keys: each entry's comes from its slot.
        const size_t capacity = IndexCapacity();
        std::vector<IndexPlace> old;
        old.swap(mIndex);
        mIndex.assign(std::max<size_t>(16, capacity * 2) + kMirrored, IndexPlace{kEnd, 0});
        mIndexCount = 0;
        // Runs over the real places only. Going on into the repeated ones would insert the first
        // entries twice.
        for (size_t i = 0; i < capacity; ++i) {
            const IndexPlace& place = old[i];
            if (place.entry == kEnd)
                continue;
            const Slot* slot = Locate(place.entry);
            if (slot == nullptr) {
                // The new key is not inserted either; it is already linked in its chain, so the
                // rebuild picks it up.
                Invalidate();  // rebuilt from the chains when next asked
                return;
            }
            IndexPlaceAt(Key(slot->GetFieldNumber(), slot->GetElementIndex()), place.entry);
        }
    }
    IndexPlaceAt(key, index);
}

// ---- adding ----

void zccFormHashTable::GrowCapacity(zpError& rError, Segment& seg, uint32_t slots)
{
    // Gives a segment room for at least the asked number of slots and never shrinks it. The block
    // may move, so slot pointers taken earlier must not be used after a call that grows. The slots
    // already in use must survive Allocate, because callers do not copy them.
    if (slots <= seg.capacity)
        return;
    const uint8_t number = NumberOf(seg);
    // UnlockAll and ClearSegments run up to mSegmentsTouched, so it has to be raised before the
    // buffer gets memory, even if the allocation then fails.
    if (number > mSegmentsTouched)
        mSegmentsTouched = number;
    const bool wasLocked = Buffer(seg).IsLocked();
    // The buffer is released completely before its block changes size, and the old address is
    // forgotten with it.
    while (Buffer(seg).IsLocked())
        Buffer(seg).Unlock();
    seg.data = nullptr;
    Buffer(seg).Allocate(rError, static_cast<uint32_t>(slots * sizeof(Slot)));
    if (rError.IsOK())
        seg.capacity = slots;
    // A segment that was locked is locked again even when growing failed, so that the entries it
    // already had stay reachable.
    if (wasLocked || rError.IsOK()) {
        seg.data = reinterpret_cast<Slot*>(Buffer(seg).Lock());
        if (seg.data == nullptr && rError.IsOK())
            rError = Raise(118, __LINE__);
        // While the whole table is locked the lock is kept, although this segment had none before:
        // LockAll covered only the segments in use at that time, and a new one has to join them.
        if (!wasLocked && !mLocked) {
            Buffer(seg).Unlock();
            seg.data = nullptr;
        }
    }
}

// Hands out the next unused slot. A segment is left behind only when it is full, so segments fill
// in order and an entry's index gives its segment by division and its slot by remainder. Error 3
// means no room or no memory, error 118 a block that could not be locked.
bool zccFormHashTable::AllocateSlot(zpError& rError, uint16_t& segment, uint16_t& slot)
{
    const uint16_t per = SlotsPerSegment();
    for (uint16_t s = 0; s < kMaxSegments; ++s) {
        Segment* made = MakeSegment(s);
        if (made == nullptr) {
            rError = Raise(3, __LINE__);
            return false;
        }
        Segment& seg = *made;
        if (seg.used >= seg.allocated && seg.allocated >= per)
            continue;
        const bool grows = seg.used >= seg.allocated;
        // The logical slot count grows by 16. The room for slots grows by 16 at first, then
        // by 8 up to 64, then by doubling: slots past the used ones are default ones, made
        // when handed out and written as such when stored.
        if (seg.used >= seg.capacity) {
            const uint32_t old = seg.capacity;
            // The room goes 0, 16, 24, 32 and so on to 64, then 128, and is cut off at a full
            // segment.
            const uint32_t room = std::min<uint32_t>(per, old < 16 ? 16 : old < 64 ? old + 8 : old * 2);
            zpError error(0);
            const bool temporary = !mLocked;
            // At least one slot more than the used ones is asked for, whatever the steps above
            // give.
            GrowCapacity(error, seg, std::max<uint32_t>(room, uint32_t(seg.used) + 1));
            if (error.IsError()) {
                rError = error;
                return false;
            }
            if (temporary && seg.data == nullptr)
                seg.data = reinterpret_cast<Slot*>(Buffer(seg).Lock());
        }
        if (seg.data == nullptr) {
            rError = Raise(118, __LINE__);
            return false;
        }
        if (grows) {
            // A segment joins the count only now that its memory is there, so a failed allocation
            // leaves no empty segment behind in it.
            if (seg.allocated == 0)
                mSegmentCount = static_cast<uint8_t>(std::max<uint16_t>(mSegmentCount, s + 1));
            // After Compact the count need not be a multiple of the step: 5 slots grow to 21.
            seg.allocated = static_cast<uint16_t>(std::min<uint32_t>(uint32_t(seg.allocated) + kGrowth, per));
        }
        // The memory past the used slots is raw, so the slot is constructed in place before its
        // first use.
        Slot* p = seg.data + seg.used;
        ::new (static_cast<void*>(p)) Slot();
        p->next = kEnd;
        segment = s;
        slot = seg.used++;
        return true;
    }
    rError = Raise(3, __LINE__);
    return false;
}

// Appends an entry after previous, or makes it the bucket's head for kEnd; callers get previous
// from TailOf. Field and element serve only to choose the bucket and the index place. They are not
// written to the slot, so the caller must call SetPlace before the next search, or neither chain
// nor index can match the entry.
zccFormValue* zccFormHashTable::AddEntry(zpError& rError, uint16_t field, uint16_t element, uint16_t previous)
{
    if (rError.IsError())
        return nullptr;
    const bool temporary = !mLocked;
    if (temporary)
        LockAll();
    // Segments fill in order, so the count before adding is the new entry's index.
    const uint16_t newIndex = GetCount();
    uint16_t s = 0, k = 0;
    zccFormValue* result = nullptr;
    const uint16_t bucket = BucketOf(field, element);
    if (AllocateSlot(rError, s, k)) {
        Slot* slot = mSegments[s].data + k;
        slot->next = kEnd;
        bool linked = true;
        if (previous != kEnd) {
            Slot* prev = Locate(previous);
            // A previous equal to the new index would link the entry to itself. The slot just
            // taken is given back, so the count is as before; the enlarged room stays.
            if (prev == nullptr || prev == slot) {
                rError = Raise(118, __LINE__);
                linked = false;
                --mSegments[s].used;
            } else {
                if (mIndexValid && mTails[bucket] != previous)
                    Invalidate();  // linked into the middle of a chain
                // From here on the entry can be reached through its chain.
                prev->next = newIndex;
            }
        } else {
            if (mIndexValid && mHeads[bucket] != kEnd)
                Invalidate();
            mHeads[bucket] = newIndex;
        }
        if (linked) {
            if (mIndexValid) {
                mTails[bucket] = newIndex;
                // With two entries of the same key the index keeps the earlier one, as a walk
                // along the chain would find it first.
                if (IndexLookup(Key(field, element)) == kEnd)
                    IndexInsert(Key(field, element), newIndex);
            }
            result = slot;
        }
    }
    if (temporary)
        UnlockAll();
    return result;
}

// A given entry is used as it is and saves the search; it must then belong to this field and
// element, as nothing here compares them. A null value only makes sure that the entry exists. With
// an error already in rError nothing is done.
zccFormValue* zccFormHashTable::SetValue(zpError& rError, uint16_t field, uint16_t element, const zccValue* value,
                                         uint8_t entryFlags, zccFormValue* entry, uint16_t table)
{
    if (rError.IsError())
        return nullptr;
    const bool temporary = !mLocked;
    if (temporary)
        LockAll();
    entry = SetValueLocked(rError, field, element, value, entryFlags, entry, table);
    if (temporary)
        UnlockAll();
    return entry;
}

zccFormValue* zccFormHashTable::SetValueLocked(zpError& rError, uint16_t field, uint16_t element,
                                               const zccValue* value, uint8_t entryFlags, zccFormValue* entry,
                                               uint16_t table)
{
    if (entry == nullptr) {
        entry = Find(field, element);
        if (entry == nullptr) {
            // New entries go to the end of the chain, which keeps mTails and the index valid.
            entry = AddEntry(rError, field, element, TailOf(field, element));
            if (entry == nullptr || rError.IsError())
                return entry;
            entry->SetPlace(field, element, entryFlags);
            // A handle without text must say so itself, since the slot's default data could be
            // read as a table and slot number.
            if (zccValue::IsHandleTypeCode(entry->GetType()))
                entry->SetRawData(zccValue::kNoText);
        }
    }
    if (value != nullptr) {
        // The format code is replaced for existing entries too, but only when a value comes with
        // the call.
        entry->SetFormatCode(entryFlags);
        zpError error(0);
        entry->Assign(error, value, table);
        if (error.IsError()) {
            rError = error;
            // The state word is left untouched on failure, although the format code has already
            // changed.
            return entry;
        }
        // The whole word is replaced, not just bit 1: a state of 11 becomes 1 or 0, and the bits 2
        // and 8 that StoreElements looks at are gone.
        entry->SetStateWord(CountsAsPresent(*entry) ? 1 : 0);
    }
    return entry;
}

// Both field limits are inclusive. Unless all is set, only entries with the present bit count. The
// answer 0 can mean element 0 or no match at all.
uint16_t zccFormHashTable::MaxElementIndex(uint16_t firstField, uint16_t lastField, bool all) const
{
    uint16_t best = 0;
    const uint16_t count = GetCount();
    for (uint16_t i = 0; i < count; ++i) {
        const zccFormValue* v = GetAt(i);
        if (v == nullptr)
            continue;
        if (v->GetFieldNumber() < firstField || v->GetFieldNumber() > lastField)
            continue;
        if (all || (v->GetStateFlags() & 1) != 0)
            best = std::max(best, v->GetElementIndex());
    }
    return best;
}

// Goes through the slots, not the chains, so slots that came from a raw stream without belonging
// to a chain are counted too.
uint16_t zccFormHashTable::CountEmpty() const
{
    uint16_t empty = 0;
    const uint16_t count = GetCount();
    for (uint16_t i = 0; i < count; ++i)
        if (const zccFormValue* v = GetAt(i))
            if ((v->GetStateFlags() & 1) == 0)
                ++empty;
    return empty;
}

// ---- memory ----

zccFormHashTable::Segment* zccFormHashTable::MakeSegment(uint16_t s)
{
    if (s >= kMaxSegments)
        return nullptr;
    // The buffers for later segments are made together when a second segment is first needed, so a
    // form that fits into one segment does not pay for them. Null means too many segments or no
    // memory.
    if (s != 0 && !mMoreBuffers) {
        mMoreBuffers.reset(new (std::nothrow) zosMoveableBuffer[kMaxSegments]);
        if (!mMoreBuffers)
            return nullptr;
    }
    return &mSegments[s];
}

// The lock is a flag, not a count. Every method that locks for itself therefore remembers whether
// the table was unlocked before and unlocks only then; otherwise it would pull the memory away
// from its caller.
void zccFormHashTable::LockAll()
{
    if (mLocked)
        return;
    // A segment that already has its lock keeps its address.
    for (uint16_t s = 0; s < mSegmentCount; ++s)
        if (!Buffer(mSegments[s]).IsLocked())
            mSegments[s].data = reinterpret_cast<Slot*>(Buffer(mSegments[s]).Lock());
    mLocked = 1;
}

void zccFormHashTable::UnlockAll()
{
    for (uint16_t s = 0; s < mSegmentsTouched; ++s) {
        Segment& seg = mSegments[s];
        // A buffer can hold more than one lock, for instance when CopyFrom locks one that
        // GrowCapacity has already locked, so locks are released until none is left.
        while (Buffer(seg).GetLockCount() != 0)
            Buffer(seg).Unlock();
        seg.data = nullptr;
    }
    mLocked = 0;
}

// Lowers the slot counts to the used slots, so that StoreRaw writes 5 entries and not 16 for a
// form with 5. Only the last used segment can change, since those before it are full. No slot
// moves, and entry indexes and chains stay valid.
zpError zccFormHashTable::Compact()
{
    for (uint16_t s = 0; s < mSegmentCount; ++s) {
        Segment& seg = mSegments[s];
        if (seg.used > 0 && seg.used < seg.allocated)
            seg.allocated = seg.used;  // the room stays with the buffer for later growth
    }
    return 0;
}

// Frees the slots but leaves mHeads as it is, because LoadRaw has already read the new heads when
// ReadSegments calls this. The lock flag stays too; CopyFrom reads it afterwards.
void zccFormHashTable::ClearSegments()
{
    for (uint16_t s = 0; s < mSegmentsTouched; ++s) {
        Segment& seg = mSegments[s];
        while (Buffer(seg).GetLockCount() != 0)
            Buffer(seg).Unlock();
        // Most of the sixteen never had a block.
        if (Buffer(seg).HasData())
            Buffer(seg).Free();
        seg.data = nullptr;
        seg.used = seg.allocated = 0;
        seg.capacity = 0;
    }
    // Only after the loop, which still needs these buffers to unlock and free them.
    mMoreBuffers.reset();
    mSegmentCount = 0;
    mSegmentsTouched = 0;
    Invalidate();
}

zpError zccFormHashTable::CopyFrom(const zccFormHashTable& other)
{
    if (&other == this)
        return 0;
    // The source must be locked by its owner, as it is const here. This is checked before the
    // table's own content is dropped, so this error leaves the table unchanged.
    for (uint16_t s = 0; s < other.mSegmentCount; ++s)
        if (other.mSegments[s].used != 0 && other.mSegments[s].data == nullptr)
            return Raise(118, __LINE__);
    ClearSegments();
    std::memcpy(mHeads, other.mHeads, sizeof mHeads);
    for (uint16_t s = 0; s < other.mSegmentCount; ++s) {
        const Segment& from = other.mSegments[s];
        Segment* made = MakeSegment(s);
        if (made == nullptr) {
            ClearSegments();
            return Raise(3, __LINE__);
        }
        Segment& to = *made;
        zpError error(0);
        // At least one slot is asked for, so that there is a block to lock even for a segment
        // without slots.
        GrowCapacity(error, to, std::max<uint32_t>(from.allocated, 1));
        if (error.IsError()) {
            ClearSegments();
            return error;
        }
        Slot* data = reinterpret_cast<Slot*>(Buffer(to).Lock());
        if (data == nullptr) {
            ClearSegments();
            return Raise(118, __LINE__);
        }
        // Slots are copied byte for byte. Links are indexes, not addresses, and stay right in the
        // copy; handles still name the source's string table.
        if (from.used != 0)
            std::memcpy(static_cast<void*>(data), static_cast<const void*>(from.data), from.used * sizeof(Slot));
        // The source's slots past the used ones may not exist in memory, so they are made here and
        // not copied.
        for (uint16_t k = from.used; k < from.allocated; ++k) {
            ::new (static_cast<void*>(&data[k])) Slot();
            data[k].next = kEnd;
        }
        to.used = from.used;
        to.allocated = from.allocated;
        // The copy ends up locked or unlocked as this table was before.
        if (mLocked) {
            to.data = data;
        } else {
            Buffer(to).Unlock();
            to.data = nullptr;
        }
    }
    mSegmentCount = other.mSegmentCount;
    Invalidate();
    return 0;
}

// ---- raw form ----

zpError zccFormHashTable::StoreRaw(zosStream& stream, bool compact, bool foreignOrder)
{
    // Without compact the unused slots are written as well, and ReadSegments takes each stored
    // slot as used: 5 used of 16 come back as 16 entries, 11 of them in no chain.
    if (compact)
        Compact();
    const bool temporary = !mLocked;
    if (temporary)
        LockAll();
    zpError error(0);
    // Leaving this one-pass block with break lets every failure pass the unlocking at the end.
    do {
        uint8_t heads[kBucketCount * 2];
        for (uint16_t b = 0; b < kBucketCount; ++b)
            Put16(heads + 2 * b, foreignOrder ? Swap16(mHeads[b]) : mHeads[b]);
        error = zccWriteBlock(stream, sizeof heads, heads, foreignOrder);
        if (error.IsError())
            break;
        // The raw form is the block of heads, a start marker, the segment count, then for each
        // segment its slot count and a block of packed entries, and an end marker.
        stream << kRawStart << mSegmentCount;
        for (uint16_t s = 0; s < mSegmentCount && stream.GetStatus().IsOK(); ++s) {
            const Segment& seg = mSegments[s];
            const uint16_t n = seg.allocated;
            stream << static_cast<unsigned short>(foreignOrder ? Swap16(n) : n);
            std::vector<uint8_t> packed;
            try {
                packed.resize(size_t(n) * kStoredEntrySize);
            } catch (...) {
                error = Raise(3, __LINE__);
                break;
            }
            // The slots past the used ones are default ones (and need not be in memory).
            Slot blank{};
            blank.next = kEnd;
            for (uint16_t k = 0; k < n; ++k) {
                uint8_t* e = packed.data() + size_t(k) * kStoredEntrySize;
                const Slot& slot = k < seg.used ? seg.data[k] : blank;
                // The link is written by hand and the value's own fields follow it, which gives
                // the layout SwapStoredEntry expects.
                Put16(e, slot.next);
                uint8_t* cursor = e + 2;
                slot.Write(cursor);
                if (foreignOrder)
                    SwapStoredEntry(e);
            }
            error = zccWriteBlock(stream, static_cast<uint32_t>(packed.size()), packed.empty() ? nullptr : packed.data(),
                                  foreignOrder);
            if (error.IsError())
                break;
        }
        if (error.IsError())
            break;
        stream << kRawEnd;
        error = stream.GetStatus();
    } while (false);
    if (temporary)
        UnlockAll();
    return error;
}

// Replaces all segments with those of the stream, while the links and values inside keep the byte
// order they were stored in; LoadRaw reverses them afterwards. On any error no segments are left.
// A lock held on entry is taken again at the end.
void zccFormHashTable::ReadSegments(zpError& rError, zosStreamProcessor& processor)
{
    zpError status(0);
    processor.GetStatus(status);
    if (status.IsError()) {
        rError = status;
        return;
    }
    // The old buffers are about to be freed, so the table's lock is given up first.
    const bool wasLocked = mLocked != 0;
    if (wasLocked)
        UnlockAll();
    ClearSegments();
    const uint16_t per = SlotsPerSegment();
    do {
        unsigned char marker = 0, count = 0;
        processor >> marker;
        processor.GetStatus(status);
        if (status.IsError()) {
            rError = status;
            break;
        }
        if (marker != kRawStart) {
            rError = Raise(507, __LINE__, "form values: missing start marker");
            break;
        }
        processor >> count;
        processor.GetStatus(status);
        if (status.IsError()) {
            rError = status;
            break;
        }
        if (count > kMaxSegments) {
            rError = Raise(507, __LINE__, "form values: too many segments");
            break;
        }
        for (uint16_t s = 0; s < count && rError.IsOK(); ++s) {
            unsigned short n = 0;
            processor >> n;
            processor.GetStatus(status);
            if (status.IsError()) {
                rError = status;
                break;
            }
            // Segments fill in order: all but the last are full.
            if (n > per || (s + 1 < count && n != per)) {
                rError = Raise(507, __LINE__, "form values: a segment count that cannot be");
                break;
            }
            Segment* made = MakeSegment(s);
            if (made == nullptr) {
                rError = Raise(3, __LINE__);
                break;
            }
            Segment& seg = *made;
            // Raised with each segment, so that the segments read so far are counted.
            mSegmentCount = static_cast<uint8_t>(s + 1);
            GrowCapacity(rError, seg, std::max<uint32_t>(n, 1));
            if (rError.IsError())
                break;
            Slot* data = reinterpret_cast<Slot*>(Buffer(seg).Lock());
            if (data == nullptr) {
                rError = Raise(118, __LINE__);
                break;
            }
            // The stored entries of a small form go through the stack, not the heap.
            const size_t packedSize = size_t(n) * kStoredEntrySize;
            uint8_t small[kSmallSegmentBytes];
            std::vector<uint8_t> large;
            uint8_t* packed = small;
            if (packedSize > sizeof small) {
                try {
                    large.resize(packedSize);
                } catch (...) {
                    Buffer(seg).Unlock();
                    rError = Raise(3, __LINE__);
                    break;
                }
                packed = large.data();
            }
            zosCompressedBlock block(static_cast<uint32_t>(packedSize), packedSize == 0 ? nullptr : packed);
            zpError error = block.Read(processor);
            // A block can be read without error and still be shorter than the count promised; the
            // rest of the buffer would then be no stored data.
            if (error.IsOK() && block.GetSize() != packedSize)
                error = Raise(507, __LINE__, "form values: a segment block cut short");
            if (error.IsError()) {
                Buffer(seg).Unlock();
                rError = error;
                break;
            }
            // Each slot is constructed first, then filled from its packed entry.
            for (uint16_t k = 0; k < n; ++k) {
                const uint8_t* e = packed + size_t(k) * kStoredEntrySize;
                ::new (static_cast<void*>(&data[k])) Slot();
                data[k].next = Get16(e);
                const uint8_t* cursor = e + 2;
                data[k].Read(cursor);
            }
            seg.used = seg.allocated = n;
            Buffer(seg).Unlock();
        }
    } while (false);
    if (rError.IsError())
        ClearSegments();
    if (wasLocked)
        LockAll();
}

// Follows every chain once and marks the entries it meets. The marks are shared by all buckets, so
// an entry met twice means a loop or two chains running together: 0, 2, 0 fails at the second 0.
// Entries in no chain are allowed. The segments must be locked. Each step marks a new entry, so
// the check ends after at most count steps.
bool zccFormHashTable::ChainsAreSound() const
{
    const uint16_t count = GetCount();
    // A mark per entry: on the stack for the usual small form.
    uint8_t small[4096];
    std::vector<uint8_t> large;
    uint8_t* seen = small;
    if (count > sizeof small) {
        large.assign(count, 0);
        seen = large.data();
    } else {
        std::fill(small, small + count, uint8_t(0));
    }
    // The usual form has one segment: its slots are one array, and every index
    // below the count lies in it.
    const Slot* const single = mSegmentCount == 1 ? mSegments[0].data : nullptr;
    const uint16_t per = SlotsPerSegment();
    for (uint16_t b = 0; b < kBucketCount; ++b) {
        for (uint16_t index = mHeads[b]; index != kEnd;) {
            // The range is tested first, because the index may be any 16-bit number from the
            // stream and seen has only count marks.
            if (index >= count || seen[index] != 0)
                return false;  // outside the table, or a loop / a shared tail
            seen[index] = 1;
            if (single != nullptr) {
                index = single[index].next;
                continue;
            }
            // The division is needed only for entries beyond the first segment.
            const Segment& seg = index < per ? mSegments[0] : mSegments[index / per];
            if (seg.data == nullptr)
                return false;
            index = seg.data[index < per ? index : index % per].next;
        }
    }
    return true;
}

// Reads what StoreRaw wrote and accepts it only if all chains hold together. After any failure the
// table is empty, with no segments and no heads.
zpError zccFormHashTable::LoadRaw(zosStreamProcessor& processor)
{
    zpError error(0);
    do {
        uint8_t heads[kBucketCount * 2];
        zosCompressedBlock headBlock(sizeof heads, heads);
        error = headBlock.Read(processor);
        if (error.IsOK() && headBlock.GetSize() != sizeof heads)
            error = Raise(507, __LINE__, "form values: bucket heads cut short");
        if (error.IsError())
            break;
        // Taken over unreversed for now; the heads are put in order together with the slots once
        // everything is read.
        for (uint16_t b = 0; b < kBucketCount; ++b)
            mHeads[b] = Get16(heads + 2 * b);
        ReadSegments(error, processor);
        if (error.IsError())
            break;
        unsigned char end = 0;
        processor >> end;
        zpError status(0);
        processor.GetStatus(status);
        if (status.IsError()) {
            error = status;
            break;
        }
        if (end != kRawEnd) {
            error = Raise(507, __LINE__, "form values: missing end marker");
            break;
        }
        const bool temporary = !mLocked;
        if (temporary)
            LockAll();
        // The blocks were read as plain bytes, so their numbers still have the writer's byte
        // order.
        if (processor.IsSwapping()) {
            for (uint16_t& h : mHeads)
                h = Swap16(h);
            for (uint16_t s = 0; s < mSegmentCount; ++s) {
                Segment& seg = mSegments[s];
                for (uint16_t k = 0; k < seg.used; ++k) {
                    // Each slot goes back into its packed form, is reversed there and read again,
                    // so that the layout is known to SwapStoredEntry alone.
                    uint8_t e[kStoredEntrySize];
                    Put16(e, seg.data[k].next);
                    uint8_t* cursor = e + 2;
                    seg.data[k].Write(cursor);
                    SwapStoredEntry(e);
                    seg.data[k].next = Get16(e);
                    const uint8_t* in = e + 2;
                    seg.data[k].Read(in);
                }
            }
        }
        // Only now do the links have their final values; before the reversal they would look like
        // indexes outside the table.
        const bool sound = ChainsAreSound();
        if (temporary)
            UnlockAll();
        if (!sound)
            error = Raise(507, __LINE__, "form values: a chain that loops or leaves the table");
    } while (false);
    Invalidate();
    if (error.IsError()) {
        ClearSegments();
        // ClearSegments does not touch the heads, which would otherwise point to entries that are
        // gone.
        ResetHeads();
    }
    return error;
}

// ---- element form ----

zpError zccFormHashTable::StoreElements(zosStream& stream, bool foreignOrder)
{
    const bool temporary = !mLocked;
    if (temporary)
        LockAll();
    auto w16 = [&](uint16_t v) { stream << static_cast<unsigned short>(foreignOrder ? Swap16(v) : v); };
    const uint16_t count = GetCount();
    // The count includes entries that are skipped below, so it is an upper limit and not the
    // number of records. LoadElements therefore also stops at the end position.
    w16(count);
    zpError error(0);
    for (uint16_t i = 0; i < count && stream.GetStatus().IsOK(); ++i) {
        const zccFormValue* v = GetAt(i);
        if (v == nullptr)
            continue;
        const uint16_t state = v->GetStateFlags();
        // An entry with neither state nor flags has nothing to tell and is left out.
        if (state == 0 && v->GetFlags() == 0)
            continue;
        // Bit 2 keeps an entry out unless bit 8 is set as well: state 3 is skipped, state 11 is
        // written.
        if ((state & 2) != 0 && (state & 8) == 0)
            continue;
        stream << v->GetType() << v->GetFlags();
        w16(v->GetFieldNumber());
        w16(v->GetElementIndex());
        stream << v->GetFormatCode();
        w16(state);
        // For an entry that is not present the record ends here; the reader tests the same bit to
        // know whether a value follows.
        if ((state & 1) == 0)
            continue;
        if (v->IsHandleType()) {
            zpString text;
            v->GetHandleText(error, text);
            if (error.IsError())
                break;
            // The length is stored in 16 bits, so a longer text is cut to 65535 characters.
            const uint16_t length = static_cast<uint16_t>(std::min<uint32_t>(text.GetLength(), 65535));
            w16(length);
            if (length != 0) {
                zosRawBlock raw{length, const_cast<char*>(text.GetText())};
                stream << raw;
            }
        } else {
            const uint32_t data = v->GetData();
            stream << static_cast<int>(foreignOrder ? zosSwap32(data) : data);
        }
    }
    if (temporary)
        UnlockAll();
    if (error.IsError())
        return error;
    return stream.GetStatus();
}

// Adds the stored records to what the table already holds, without clearing it first, and texts go
// into the given string table. Entries read before an error stay in the table.
zpError zccFormHashTable::LoadElements(zosStreamProcessor& processor, uint32_t endPosition, uint16_t table)
{
    const bool temporary = !mLocked;
    if (temporary)
        LockAll();
    zpError error(0);
    zpError status(0);
    unsigned short count = 0;
    processor >> count;
    processor.GetStatus(status);
    if (status.IsError())
        error = status;
    for (uint32_t read = 0; error.IsOK() && read < count && processor.GetPosition() < endPosition; ++read) {
        unsigned char type = 0, flags = 0, entryFlags = 0;
        unsigned short field = 0, element = 0, state = 0;
        processor >> type >> flags >> field >> element >> entryFlags >> state;
        processor.GetStatus(status);
        if (status.IsError()) {
            error = status;
            break;
        }
        // No search for an existing entry is made. A record with a field and element already
        // present becomes a second entry, and lookups go on finding the first.
        zccFormValue* v = AddEntry(error, field, element, TailOf(field, element));
        if (v == nullptr || error.IsError())
            break;
        v->SetType(type);
        // Set before the value is read, because a handle that is not present gets no text below
        // and must not name a slot by chance.
        if (v->IsHandleType())
            v->SetRawData(zccValue::kNoText);
        v->SetFlagByte(flags);
        // Has to come before the next pass, in which AddEntry may read the keys of all indexed
        // entries to enlarge the index.
        v->SetPlace(field, element, entryFlags);
        v->SetStateWord(state);
        if ((state & 1) == 0)
            continue;
        if (v->IsHandleType()) {
            unsigned short length = 0;
            processor >> length;
            processor.GetStatus(status);
            if (status.IsError()) {
                error = status;
                break;
            }
            // The buffer has one character more than the text, so it is never empty and ends with
            // a zero.
            std::vector<char> chars(size_t(length) + 1, '\0');
            if (length != 0) {
                zosRawBlock raw{length, chars.data()};
                processor >> raw;
                processor.GetStatus(status);
                if (status.IsError()) {
                    error = status;
                    break;
                }
                // The block reports how much it really got, which can be less than asked without
                // an error in the status.
                if (raw.length != length) {
                    error = Raise(120, __LINE__, "form values: a text cut short");
                    break;
                }
            }
            zpString text;
            error = text.Assign(chars.data(), length);
            // Stores the text in the string table and makes the entry a handle to it. An error
            // ends the loop through its condition.
            if (error.IsOK())
                v->SetString(error, text, table);
        } else {
            int data = 0;
            processor >> data;
            processor.GetStatus(status);
            if (status.IsError()) {
                error = status;
                break;
            }
            v->SetRawData(static_cast<uint32_t>(data));
        }
    }
    if (temporary)
        UnlockAll();
    return error;
}

// Points the handles at another string table and keeps their slot numbers, so the new table must
// hold the same texts in the same slots, as a copied table does. noTable is only ever set to 1, so
// the caller has to clear it beforehand.
void zccFormHashTable::RebindHandles(uint16_t table, uint8_t& noTable)
{
    const bool temporary = !mLocked;
    if (temporary)
        LockAll();
    const uint16_t count = GetCount();
    for (uint16_t i = 0; i < count; ++i) {
        zccFormValue* v = GetAt(i);
        if (v == nullptr || !v->IsHandleType())
            continue;
        // Table number 0 marks a handle bound to no table; it is left as it is and only reported.
        if (v->GetTableNumber() != 0)
            v->SetHandle(table, v->GetSlot());
        else
            noTable = 1;
    }
    if (temporary)
        UnlockAll();
}
