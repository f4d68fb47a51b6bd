// zccFormHashTable: the field values of one form instance by (field number, element index).
//
// Built for many small records with few allocations: entries live in at most
// 16 growable segments of fixed-size slots, are chained per bucket (64 of
// them) by 16-bit indexes rather than pointers, and the whole table can be
// written as raw blocks and read back with one allocation per segment. Entry
// i lives in segment i / 4062, slot i % 4062. Value access (Find, GetAt,
// SetValue) needs the segments locked (LockAll).
//
// The chains are the stored truth; in memory a large table also keeps the last
// entry of every chain and an open-addressing index from key to entry, so
// that appends and lookups do not walk chains that grow to a thousand entries
// in large forms. The index is rebuilt from the chains whenever it may be stale.
// A table below kIndexFrom entries has short chains and keeps no index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/Low/P/OSFS/osMovBuf.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/OSFS/osStrmP.h"
#include "Src/Low/P/Primary/pError.h"

class zccFormHashTable {
public:
    static constexpr uint16_t kBucketCount = 64;
    static constexpr uint16_t kMaxSegments = 16;
    static constexpr uint16_t kEnd = 65535;
    static constexpr uint16_t kGrowth = 16;
    static constexpr uint8_t kRawStart = 216;
    static constexpr uint8_t kRawEnd = 94;  // '^'
    // Entries from which the table keeps its index (about four a chain).
    static constexpr uint16_t kIndexFrom = 256;
    // Stored entry: u16 next, then the 14-byte record.
    static constexpr size_t kStoredEntrySize = 2 + zccCommonIOValue::kRecordSize;

    // A value and its chain's next entry, which sits in the value's tail padding (24 bytes, not 32).
    struct Slot : zccFormValue {
        uint16_t next;
    };
    // A segment's block is its buffer (Buffer): the segment keeps what a look-up reads.
    struct Segment {
        Slot* data = nullptr;    // while locked
        uint16_t used = 0;       // slots in use: always the first ones
        uint16_t allocated = 0;  // slots the segment holds
        uint32_t capacity = 0;   // slots the buffer has room for
    };

    zccFormHashTable();
    zccFormHashTable(const zccFormHashTable&) = delete;
    zccFormHashTable& operator=(const zccFormHashTable&) = delete;
    // Frees the segments; the texts belong to the form's string table.
    ~zccFormHashTable();

    // Slots of a segment: 65000 / stored entry size (4062).
    static constexpr uint16_t SlotsPerSegment() noexcept { return static_cast<uint16_t>(65000 / kStoredEntrySize); }
    static uint16_t BucketOf(uint16_t field, uint16_t element) noexcept
    {
        return static_cast<uint16_t>((3u * field + 5u * element) % kBucketCount);
    }

    // Inline: the closing of a form reads every value by index.
    zccFormValue* GetAt(uint16_t index) const
    {
        return Locate(index);
    }
    uint16_t GetCount() const
    {
        uint32_t total = 0;
        for (uint16_t s = 0; s < mSegmentCount; ++s)
            total += mSegments[s].used;
        return static_cast<uint16_t>(total);
    }
    // Where the first segment's slots lie and how many are used, locked or not (the slots hold
    // the values only while locked): for asking the processor for them ahead of a walk.
    const void* PeekFirstSlots(uint16_t& used) const noexcept
    {
        used = mSegmentCount != 0 ? mSegments[0].used : 0;
        return used != 0 ? mFirstBuffer.PeekAddress() : nullptr;
    }
    // The slots in use of segment s while locked, for a walk over every entry
    // (nullptr past the segments or unlocked); used gets their number.
    Slot* SegmentSlots(uint16_t s, uint16_t& used) const noexcept
    {
        used = 0;
        if (s >= mSegmentCount || mSegments[s].data == nullptr)
            return nullptr;
        used = mSegments[s].used;
        return mSegments[s].data;
    }
    // Inline: asked for nearly every value read. A small table of one segment walks its chain
    // here. Otherwise up to eight places from the key's are looked at (without wrapping: the
    // first ones follow the last); a place whose tag matches is checked against its entry.
    // Anything else (no index yet, a run past eight places, two keys with one tag, a place
    // changed behind the table's back, a chain that leaves the segment) goes the slow way.
    zccFormValue* Find(uint16_t field, uint16_t element) const
    {
        if (mIndexValid) {
            const uint32_t key = Key(field, element);
            const uint32_t hash = Mix(key);
            const IndexPlace* places = mIndex.data() + (hash & (mIndex.size() - kMirrored - 1));
            const uint16_t tag = TagOf(hash);
            for (size_t i = 0; i <= kMirrored; ++i) {
                const IndexPlace place = places[i];
                if (place.entry == kEnd)
                    return nullptr;
                if (place.tag == tag) {
                    Slot* slot = Locate(place.entry);
                    if (slot != nullptr && slot->GetFieldNumber() == field &&
                        slot->GetElementIndex() == element)
                        return slot;
                    break;
                }
            }
        } else {
            const Segment& first = mSegments[0];
            if (mSegmentCount == 1 && first.data != nullptr && first.used < kIndexFrom) {
                uint16_t index = mHeads[BucketOf(field, element)];
                for (uint16_t steps = 0; index < first.used && steps < first.used; ++steps) {
                    Slot* slot = first.data + index;
                    if (slot->GetFieldNumber() == field && slot->GetElementIndex() == element)
                        return slot;
                    index = slot->next;
                }
                if (index == kEnd)
                    return nullptr;
            }
        }
        return FindSlow(field, element);
    }
    // The same by a walk of the chain; lastIndex is the last entry visited (65535 for an empty bucket).
    zccFormValue* FindEntry(uint16_t field, uint16_t element, uint16_t& lastIndex) const;
    // Appends an entry behind previous (65535: as the bucket's head); its record.
    zccFormValue* AddEntry(zpError& rError, uint16_t field, uint16_t element, uint16_t previous);
    // Finds or appends the entry of (field, element) and, with a value, assigns it
    // (texts copied into table) and sets the state word to 1 when the value counts as present.
    zccFormValue* SetValue(zpError& rError, uint16_t field, uint16_t element, const zccValue* value,
                           uint8_t entryFlags, zccFormValue* entry, uint16_t table);
    uint16_t MaxElementIndex(uint16_t firstField, uint16_t lastField, bool all) const;
    uint16_t CountEmpty() const;

    void LockAll();
    void UnlockAll();
    bool IsLocked() const noexcept { return mLocked != 0; }
    zpError Compact();
    // Frees every segment; the bucket heads are left as they are.
    void ClearSegments();
    zpError CopyFrom(const zccFormHashTable& other);

    // foreignOrder writes every number as a machine of the other byte order would.
    zpError StoreRaw(zosStream& stream, bool compact, bool foreignOrder = false);
    zpError StoreElements(zosStream& stream, bool foreignOrder = false);
    // Malformed data (markers, counts, chains) is 507 and leaves an empty table.
    zpError LoadRaw(zosStreamProcessor& processor);
    zpError LoadElements(zosStreamProcessor& processor, uint32_t endPosition, uint16_t table);
    void RebindHandles(uint16_t table, uint8_t& noTable);

    // --- inspection ---
    uint8_t GetSegmentCount() const noexcept { return mSegmentCount; }
    uint16_t GetBucketHead(uint16_t bucket) const noexcept { return bucket < kBucketCount ? mHeads[bucket] : kEnd; }
    uint16_t GetUsed(uint16_t segment) const noexcept { return segment < kMaxSegments ? mSegments[segment].used : 0; }
    uint16_t GetAllocated(uint16_t segment) const noexcept
    {
        return segment < kMaxSegments ? mSegments[segment].allocated : 0;
    }
    uint16_t GetNext(uint16_t index) const;

private:
    // Every read of a value by index comes through it.
    Slot* Locate(uint16_t index) const
    {
        const uint16_t per = SlotsPerSegment();
        const uint16_t s = index < per ? 0 : static_cast<uint16_t>(index / per);
        const uint16_t slot = index < per ? index : static_cast<uint16_t>(index % per);
        if (s >= mSegmentCount)
            return nullptr;
        const Segment& seg = mSegments[s];
        if (seg.data == nullptr || slot >= seg.used)
            return nullptr;
        return seg.data + slot;
    }
    zccFormValue* SetValueLocked(zpError& rError, uint16_t field, uint16_t element, const zccValue* value,
                                 uint8_t entryFlags, zccFormValue* entry, uint16_t table);
    bool AllocateSlot(zpError& rError, uint16_t& segment, uint16_t& slot);
    void GrowCapacity(zpError& rError, Segment& segment, uint32_t slots);
    void ReadSegments(zpError& rError, zosStreamProcessor& processor);
    bool ChainsAreSound() const;
    void ResetHeads();

    zccFormValue* FindSlow(uint16_t field, uint16_t element) const;
    // The acceleration index's hash: the high half of one multiplication by the golden ratio,
    // where every bit of field and element has reached every bit (the low bits of a key are the
    // element alone). One multiply: a find waits for it before its first load.
    static uint32_t Mix(uint32_t key) noexcept
    {
        return static_cast<uint32_t>((uint64_t(key) * 0x9E3779B97F4A7C15ull) >> 32);
    }
    // A place keeps 16 bits of its key's hash beside the entry, so that the index stays small
    // (four bytes a place) and a probe reads no entry but the one it is after.
    static uint16_t TagOf(uint32_t hash) noexcept { return static_cast<uint16_t>(hash >> 16); }
    // The index's first places again after its last, so that eight places from any one read whole.
    static constexpr size_t kMirrored = 7;
    size_t IndexCapacity() const noexcept { return mIndex.empty() ? 0 : mIndex.size() - kMirrored; }
    // The acceleration index.
    void Invalidate() const noexcept { mIndexValid = false; }
    bool EnsureIndex() const;
    // The entry of key, checked against its slot; stale (when given) tells whether a place on
    // the way no longer matches its entry.
    uint16_t IndexLookup(uint32_t key, bool* stale = nullptr) const;
    void IndexInsert(uint32_t key, uint16_t index) const;
    void IndexPlaceAt(uint32_t key, uint16_t index) const;
    static uint32_t Key(uint16_t field, uint16_t element) noexcept { return (uint32_t(field) << 16) | element; }
    // The tail of the bucket of (field, element): from the index, else by a walk.
    uint16_t TailOf(uint16_t field, uint16_t element) const;

    uint16_t mHeads[kBucketCount];
    // The buffer of segment s; past the first only once made (below mSegmentCount or mSegmentsTouched).
    zosMoveableBuffer& Buffer(const Segment& seg) const noexcept
    {
        const size_t s = static_cast<size_t>(&seg - mSegments);
        return s == 0 ? mFirstBuffer : mMoreBuffers[s];
    }
    // Segment s with its buffer, making the buffers past the first when they are not there yet;
    // null without memory.
    Segment* MakeSegment(uint16_t s);
    uint8_t NumberOf(const Segment& seg) const noexcept { return static_cast<uint8_t>(&seg - mSegments + 1); }

    Segment mSegments[kMaxSegments];
    // Nearly every form fits one segment: the other buffers are made when the first is full
    // (numbered as their segments: the first place is not used).
    mutable zosMoveableBuffer mFirstBuffer;
    std::unique_ptr<zosMoveableBuffer[]> mMoreBuffers;
    uint8_t mSegmentCount = 0;
    uint8_t mLocked = 0;
    // Segments from this one on never had a buffer (a failed growth may leave
    // one past mSegmentCount): what unlocking and freeing need to visit.
    uint8_t mSegmentsTouched = 0;

    mutable bool mIndexValid = false;
    // The last entry of every chain, beside the index.
    mutable std::unique_ptr<uint16_t[]> mTails;
    struct IndexPlace {
        uint16_t entry;  // 65535 = empty place
        uint16_t tag;
    };
    static_assert(sizeof(IndexPlace) == 4, "Find reads four places as 16 bytes");
    mutable std::vector<IndexPlace> mIndex;
    mutable uint32_t mIndexCount = 0;
};
