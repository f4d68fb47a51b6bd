// zccValueStringTable: the relocatable text store behind text-like field values.
//
// A value of a text kind (dates kept as text, free text, identification and
// card numbers) holds only a handle: the number of a registered table and a
// 16-bit slot in it. A table packs its texts end to end in a few buffers of at
// most 65000 bytes, each text preceded by its own slot number, so that freed
// space can be squeezed out without touching the values; slot entries live in
// blocks of 16250 (65000 bytes) so that a slot is found by one division. No
// text costs an allocation of its own. Tables are made known to values through
// one process-wide directory that maps a 16-bit number to a table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "Src/Low/P/OSFS/osMovBuf.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/OSFS/osStrmP.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccValueStringTable;

// The directory that makes tables known to values: a 16-bit number to a
// registered table. There is one for the process (Process); values hold
// only the number, so every text read and freed asks it, and the answer is one
// load from a table by number. The entries are what is counted, walked and
// cleared; removing one moves the last into its place.
class zccValueStringTableDirectory {
public:
    static constexpr uint16_t kNoNumber = 65535;
    // Entries allocated when the directory is first used.
    static constexpr uint16_t kStartCapacity = 1024;
    // Growth step up to kSteppedCapacity entries; past it the capacity doubles,
    // so that the full range costs no quadratic copying.
    static constexpr uint16_t kGrowth = 16;
    static constexpr uint16_t kSteppedCapacity = 8176;
    // Every number below 65535 but one can hold a table (65535 means none).
    static constexpr uint16_t kMaxEntries = 65534;

    constexpr zccValueStringTableDirectory() noexcept = default;
    zccValueStringTableDirectory(const zccValueStringTableDirectory&) = delete;
    zccValueStringTableDirectory& operator=(const zccValueStringTableDirectory&) = delete;
    // Frees the entries; the tables are not the directory's.
    ~zccValueStringTableDirectory();

    // The directory of the process.
    static zccValueStringTableDirectory& Process() noexcept;

    // Under number (below 65535; taken already: 5), or with 65535 under one
    // more than the largest number registered; once that would be 65535, the
    // lowest free number from 1. Returns the number, 65535 on failure (2 full,
    // 3 no memory for the entries, 6 no table).
    uint16_t Register(zpError& rError, zccValueStringTable* table, uint16_t number);
    // The table taken out (not deleted); null when the number is not registered.
    zccValueStringTable* Remove(uint16_t number);
    zccValueStringTable* Find(uint16_t number) const noexcept { return mByNumber[number]; }
    // The entry index of a number; 65535 when it is not registered.
    uint16_t IndexOf(uint16_t number) const noexcept { return static_cast<uint16_t>(mIndexOf[number] - 1u); }
    uint16_t GetCount() const noexcept { return mCount; }
    uint16_t GetCapacity() const noexcept { return mCapacity; }
    // The number Register gives for 65535 (65535 when none is free).
    uint16_t NextNumber() noexcept;
    // 65535 removes every entry; another number removes all but one, keeping
    // that number's entry when there is one (4: the directory has no storage).
    void Clear(zpError& rError, uint16_t numberToKeep);

private:
    struct Entry {
        uint16_t number;
        zccValueStringTable* table;
    };
    // The first block of entries; false without memory.
    bool EnsureStorage() noexcept;
    bool Grow() noexcept;
    void Index(uint16_t at) noexcept { mIndexOf[mEntries[at].number] = static_cast<uint16_t>(at + 1u); }
    // The number leaves the look-ups and the numbering.
    void Forget(uint16_t number) noexcept;

    Entry* mEntries = nullptr;
    uint16_t mCount = 0;
    uint16_t mCapacity = 0;
    // The largest registered number (0 when none), so that a new number costs
    // no walk over every table.
    uint16_t mLargest = 0;
    // No number from 1 up to below this one is free (the search for a free
    // number once the largest is taken starts here). 0 as 1, so that the
    // process directory starts as zeros and takes no room in the binary.
    uint16_t mLowestFree = 0;
    // The registered table of each number (65535 stays null).
    zccValueStringTable* mByNumber[kNoNumber + 1u] = {};
    // Entry index + 1 of each number; 0: not registered.
    uint16_t mIndexOf[kNoNumber + 1u] = {};
};

namespace zccValueStringTableDetail {
// Never destroyed: tables held by statics of other files leave the directory
// after this file's statics are gone.
union ProcessDirectory {
    constexpr ProcessDirectory() noexcept : directory() {}
    ~ProcessDirectory() {}
    zccValueStringTableDirectory directory;
};
extern ProcessDirectory gProcessDirectory;
} // namespace zccValueStringTableDetail

inline zccValueStringTableDirectory& zccValueStringTableDirectory::Process() noexcept
{
    return zccValueStringTableDetail::gProcessDirectory.directory;
}

class zccValueStringTable : public zpBase {
public:
    static constexpr uint16_t kNoSlot = 65535;
    static constexpr uint16_t kNoNumber = 65535;
    static constexpr uint32_t kMaxBufferSize = 65000;
    static constexpr uint32_t kSlotsPerHandleBuffer = 16250;
    static constexpr uint16_t kHandleBufferCount = 5;
    static constexpr uint16_t kStoredVersion = 2;
    static constexpr uint16_t kDirectoryStart = zccValueStringTableDirectory::kStartCapacity;
    static constexpr uint16_t kDirectoryMax = zccValueStringTableDirectory::kMaxEntries;
    // A length meaning "up to the terminating NUL".
    static constexpr uint32_t kToNul = 0xFFFFFFFFu;
    static constexpr uint32_t kUnknownRecord = 0xFFFFFFFFu;

    // One text buffer: records (u16 slot, characters, NUL) packed from the start.
    class StringBuffer : public zpBase {
    public:
        zosMoveableBuffer storage;
        uint32_t size = 0;   // bytes allocated (as stored)
        // Bytes the block has in memory, at most size: a loaded buffer holds its records only
        // and grows towards size as texts come.
        uint32_t room = 0;
        uint32_t used = 0;   // bytes from the start that hold records
        uint8_t* data = nullptr;  // while pinned
        uint32_t freed = 0;  // bytes of freed records inside the used part
        // Records before this offset are live and already packed, so that a
        // compaction starts here instead of walking the whole buffer. Not stored;
        // 0 for a loaded buffer, whose records are not known to be packed.
        uint32_t packedUpTo = 0xFFFFFFFFu;
        // Where the record that ends the used part starts, so that its length is
        // known without a scan; kUnknownRecord when not known (not stored).
        uint32_t lastStart = kUnknownRecord;
    };

    // Up to 16250 slot entries: (buffer number, offset of the text) or, for a
    // free slot, (0, next free slot).
    class HandleBuffer : public zpBase {
    public:
        zosMoveableBuffer storage;
        uint16_t* entries = nullptr;  // while pinned
    };

    // The size parameters in this order; every table of the system takes 512, 512, 64, 64.
    zccValueStringTable(uint32_t initialBufferSize = 512, uint32_t bufferGrowth = 512, uint32_t initialSlots = 64,
                        uint32_t slotGrowth = 64);
    zccValueStringTable(const zccValueStringTable&) = delete;
    zccValueStringTable& operator=(const zccValueStringTable&) = delete;
    ~zccValueStringTable() override;

    // --- the process-wide directory (zccValueStringTableDirectory::Process) ---
    static uint16_t RegisterBuffer(zpError& rError, zccValueStringTable* table, uint16_t number)
    {
        return zccValueStringTableDirectory::Process().Register(rError, table, number);
    }
    static zccValueStringTable* RemoveBuffer(uint16_t number)
    {
        return zccValueStringTableDirectory::Process().Remove(number);
    }
    // Every text read and freed asks for its table: one load, no lookup.
    static zccValueStringTable* FindBuffer(uint16_t number) noexcept
    {
        return zccValueStringTableDirectory::Process().Find(number);
    }
    static uint16_t IndexOfBuffer(uint16_t number) noexcept
    {
        return zccValueStringTableDirectory::Process().IndexOf(number);
    }
    static uint16_t GetBufferCount() noexcept { return zccValueStringTableDirectory::Process().GetCount(); }
    static uint16_t NextBufferNumber() noexcept { return zccValueStringTableDirectory::Process().NextNumber(); }
    static void ClearBuffers(zpError& rError, uint16_t numberToKeep)
    {
        zccValueStringTableDirectory::Process().Clear(rError, numberToKeep);
    }

    // --- locks: pins on the relocatable blocks while texts are read or changed ---
    // Inline: every text read locks and unlocks around its look-up.
    void Lock()
    {
        if (!mPinnedNow)
            PinAll();
        if (mLockCount < 255)
            ++mLockCount;
    }
    void Unlock() noexcept
    {
        if (mLockCount != 0)
            --mLockCount;
    }
    void LockForUpdate();
    void UnlockForUpdate();
    bool IsLocked() const noexcept { return mLockCount != 0; }
    bool IsLockedForUpdate() const noexcept { return mUpdateLock != 0; }

    // --- texts ---
    // A copy of the text; its slot, or 65535 on failure (2 no slot left, 3 no room).
    uint16_t AddString(zpError& rError, const char* text, uint32_t length = kToNul);
    uint16_t AddString(zpError& rError, const zpString& text);
    // The same for a text of exactly len characters, none of them NUL.
    uint16_t AddCountedString(zpError& rError, const char* text, uint32_t len);
    // The stored characters; valid while the table stays pinned and nothing is added
    // or compacted. Null for a slot that holds no text or when the table is not pinned.
    const char* GetText(uint16_t slot) const
    {
        // The buffers keep their pins between locks; a pointer is still only for a locked table.
        return IsPinned() ? TextAt(slot) : nullptr;
    }
    // What GetText gives between a Lock and an Unlock, without counting the lock.
    const char* GetTextPinned(uint16_t slot)
    {
        if (!mPinnedNow)
            PinAll();
        return TextAt(slot);
    }
    // GetTextPinned with the text's length (0 for no text).
    const char* GetTextPinned(uint16_t slot, uint32_t& length)
    {
        if (!mPinnedNow)
            PinAll();
        return TextAt(slot, length);
    }
    // What FreeString(slot) and then AddCountedString(text, len) give, in one step
    // when the slot's record ends its buffer and the new one fits there. The text
    // lies outside the table.
    uint16_t ReplaceString(zpError& rError, uint16_t slot, const char* text, uint32_t len);
    // ReplaceString's one step alone (the slot stays); false, with nothing changed, when
    // the record does not end its buffer or the new one does not fit there.
    bool ReplaceInPlace(uint16_t slot, const char* text, uint32_t len)
    {
        if (!mPinnedNow || mStrings.empty())
            return false;
        const uint16_t* e = Entry(slot);
        StringBuffer& last = *mStrings.back();
        // Freed, the record would leave the used part ending where it starts, and the
        // slot would head the free chain: the add would take both back.
        if (e == nullptr || e[0] != mStrings.size() || last.data == nullptr || e[1] < 2 ||
            e[1] - 2u != last.lastStart || e[1] >= last.used || uint64_t(last.lastStart) + len + 3 > last.room)
            return false;
        uint8_t* record = last.data + last.lastStart;
        CopyChars(record + 2, text, len);
        record[2 + len] = 0;
        last.used = last.lastStart + len + 3;
        if (mLiveCount == 0)
            mLiveCount = 1;
        return true;
    }
    // Copies a short text without a call; longer ones through memcpy.
    static void CopyChars(uint8_t* to, const char* from, uint32_t len)
    {
        if (len >= 8 && len <= 16) {
            std::memcpy(to, from, 8);
            std::memcpy(to + len - 8, from + len - 8, 8);
        } else if (len >= 4 && len < 8) {
            std::memcpy(to, from, 4);
            std::memcpy(to + len - 4, from + len - 4, 4);
        } else if (len < 4) {
            for (uint32_t i = 0; i < len; ++i)
                to[i] = static_cast<uint8_t>(from[i]);
        } else {
            std::memcpy(to, from, len);
        }
    }
    // The text into out (emptied for a slot without text).
    void CopyText(zpError& rError, uint16_t slot, zpString& out);
    // Frees the slot and its record; a slot that holds no text is left alone.
    void FreeString(uint16_t slot);
    void CompactAll();
    // Every string buffer and handle buffer goes; counts and size parameters stay.
    void Clear();

    // --- the stored block ---
    // foreignOrder writes every number as a machine of the other byte order
    // would, so that readers can be checked against such data.
    void Store(zpError& rError, zosStream& stream, bool foreignOrder = false);
    void Load(zpError& rError, zosStreamProcessor& processor);

    // --- inspection ---
    uint32_t GetLiveCount() const noexcept { return mLiveCount; }
    uint16_t GetSlotCount() const noexcept { return mSlotCount; }
    uint16_t GetFreeSlot() const noexcept { return mFreeSlot; }
    uint16_t GetStringBufferCount() const noexcept { return static_cast<uint16_t>(mStrings.size()); }
    const StringBuffer* GetStringBuffer(uint16_t index) const
    {
        return index < mStrings.size() ? mStrings[index] : nullptr;
    }

private:
    bool IsPinned() const noexcept { return mLockCount != 0 || mUpdateLock != 0; }
    void PinAll();
    void UnpinAll();
    // Reallocates a buffer that may be pinned; keeps its pinned state.
    void Reallocate(zpError& rError, zosMoveableBuffer& storage, uint32_t size, uint8_t*& data);
    // The stored characters of a slot, locked or not (the buffers keep their pins).
    const char* TextAt(uint16_t slot) const
    {
        uint16_t offset = 0;
        const StringBuffer* b = BufferOf(slot, offset);
        return b != nullptr ? reinterpret_cast<const char*>(b->data + offset) : nullptr;
    }
    const char* TextAt(uint16_t slot, uint32_t& length) const
    {
        length = 0;
        uint16_t offset = 0;
        const StringBuffer* b = BufferOf(slot, offset);
        if (b == nullptr)
            return nullptr;
        const char* text = reinterpret_cast<const char*>(b->data + offset);
        // The last record ends at the used size; any other at its NUL.
        length = offset >= 2 && offset - 2u == b->lastStart ? b->used - offset - 1u : uint32_t(std::strlen(text));
        return text;
    }
    // The pinned buffer that holds the slot's text and the text's offset in it; null when none.
    const StringBuffer* BufferOf(uint16_t slot, uint16_t& offset) const
    {
        const uint16_t* e = Entry(slot);
        if (e == nullptr || e[0] == 0 || e[0] > mStrings.size())
            return nullptr;
        const StringBuffer& b = *mStrings[e[0] - 1u];
        if (b.data == nullptr || e[1] >= b.used)
            return nullptr;
        offset = e[1];
        return &b;
    }
    // The first handle buffer holds every slot of all but the largest tables: no division for it.
    uint16_t* Entry(uint16_t slot) const
    {
        if (slot >= mSlotCount)
            return nullptr;
        if (slot < kSlotsPerHandleBuffer)
            return mFirstHandles.entries == nullptr ? nullptr : mFirstHandles.entries + 2u * slot;
        if (!mMoreHandles)
            return nullptr;
        const HandleBuffer& h = mMoreHandles[slot / kSlotsPerHandleBuffer];
        return h.entries == nullptr ? nullptr : h.entries + 2u * (slot % kSlotsPerHandleBuffer);
    }
    // AddCountedString past its common case (no free slot or no room at the end).
    uint16_t AddElsewhere(zpError& rError, const char* text, uint32_t len);
    bool GrowSlots(zpError& rError);
    // Room in the block for bytes (never past its size); false without memory, the block kept.
    bool GrowRoom(StringBuffer& buffer, uint64_t bytes);
    void Compact(StringBuffer& buffer);
    // The record of a text into the next free slot; the buffer has room for it.
    uint16_t Place(StringBuffer& target, uint16_t targetNumber, const char* text, uint32_t len);
    static uint16_t RecordSlot(const uint8_t* record) noexcept
    {
        uint16_t slot;
        std::memcpy(&slot, record, 2);
        return slot;
    }
    static void SetRecordSlot(uint8_t* record, uint16_t slot) noexcept { std::memcpy(record, &slot, 2); }
    // Checks the structure of freshly loaded data; false when it is unsound.
    // live: the slots that hold a text.
    bool ValidateLoaded(uint32_t& live) const;
    void LoadBody(zpError& rError, zosStreamProcessor& processor);

    // The text buffers by number less one. Nearly every table (one a form) has a
    // single buffer: that one lives in the table, with no block for it or its list.
    class BufferList {
    public:
        BufferList() = default;
        BufferList(const BufferList&) = delete;
        BufferList& operator=(const BufferList&) = delete;

        size_t size() const noexcept { return mHasFirst ? 1 + mMore.size() : 0; }
        bool empty() const noexcept { return !mHasFirst; }
        StringBuffer* operator[](size_t i) const noexcept
        {
            return i == 0 ? const_cast<StringBuffer*>(&mFirst) : mMore[i - 1].get();
        }
        StringBuffer* back() const noexcept { return (*this)[size() - 1]; }
        // A buffer without data for the next number, not in the list yet (null
        // without memory); Append puts it there, a buffer not appended is
        // dropped at the next Fresh or clear.
        StringBuffer* Fresh();
        // Appends what Fresh gave last: false without memory (nothing appended).
        bool Append(StringBuffer* fresh);
        // Every buffer goes, its data freed.
        void clear();

        class Iterator {
        public:
            Iterator(const BufferList* list, size_t at) : mList(list), mAt(at) {}
            StringBuffer* operator*() const noexcept { return (*mList)[mAt]; }
            Iterator& operator++() noexcept
            {
                ++mAt;
                return *this;
            }
            bool operator!=(const Iterator& other) const noexcept { return mAt != other.mAt; }

        private:
            const BufferList* mList;
            size_t mAt;
        };
        Iterator begin() const noexcept { return Iterator(this, 0); }
        Iterator end() const noexcept { return Iterator(this, size()); }

    private:
        static void Reset(StringBuffer& b) noexcept;

        StringBuffer mFirst;
        bool mHasFirst = false;
        std::vector<std::unique_ptr<StringBuffer>> mMore;
        std::unique_ptr<StringBuffer> mPending;  // Fresh's block past the first
    };

    uint32_t mLiveCount = 0;
    BufferList mStrings;
    uint32_t mInitialBufferSize;
    uint32_t mBufferGrowth;
    // Handle buffer k; past the first only while they exist (HandleBufferCount).
    HandleBuffer& Handles(uint32_t k) noexcept { return k == 0 ? mFirstHandles : mMoreHandles[k]; }
    const HandleBuffer& Handles(uint32_t k) const noexcept { return k == 0 ? mFirstHandles : mMoreHandles[k]; }
    uint32_t HandleBufferCount() const noexcept { return mMoreHandles ? kHandleBufferCount : 1; }
    // Handle buffer k, making those past the first when they are not there yet; null without memory.
    HandleBuffer* MakeHandles(uint32_t k);
    // Nearly every table has fewer than 16250 slots: the other handle buffers are made when
    // needed (numbered as their buffers: the first place is not used).
    HandleBuffer mFirstHandles;
    std::unique_ptr<HandleBuffer[]> mMoreHandles;
    uint16_t mFreeSlot = kNoSlot;
    uint16_t mSlotCount = 0;
    uint32_t mInitialSlots;
    uint32_t mSlotGrowth;
    uint8_t mLockCount = 0;
    uint8_t mUpdateLock = 0;
    // The buffers hold their pin. Only the table moves its own buffers, so the pin
    // taken at the first use is kept (until Clear or Load) rather than taken and
    // given back around every text added, read or freed.
    bool mPinnedNow = false;
};

// The structure check of a freshly loaded table, over a view of its arrays:
// view.SlotCount(), view.FreeSlot(), view.Entries(k) (the slot entries of handle
// buffer k, null when missing), view.BufferCount(), view.Data(i), view.Used(i).
// True when sound; live: the slots that hold a text. A template so that its
// tests run it over generated arrays beside the plain walk.
namespace zccLoadedTextCheck {

inline uint32_t EntriesIn(uint32_t k, uint32_t slotCount)
{
    const uint32_t first = k * zccValueStringTable::kSlotsPerHandleBuffer;
    if (slotCount <= first)
        return 0;
    const uint32_t rest = slotCount - first;
    return rest < zccValueStringTable::kSlotsPerHandleBuffer ? rest : zccValueStringTable::kSlotsPerHandleBuffer;
}

// Records and free chain, with entryOf(slot) the entry of a slot below the count.
template <class View, class EntryOf>
bool RecordsAndChain(const View& view, uint32_t liveSlots, EntryOf entryOf, uint32_t& live)
{
    const uint16_t slotCount = view.SlotCount();
    // Every record is terminated and is free or named by its slot.
    uint32_t named = 0;
    const size_t buffers = view.BufferCount();
    for (size_t i = 0; i < buffers; ++i) {
        const uint8_t* data = view.Data(i);
        const uint32_t used = view.Used(i);
        uint32_t pos = 0;
        while (pos < used) {
            if (pos + 3 > used)
                return false;
            const uint8_t* end = static_cast<const uint8_t*>(std::memchr(data + pos + 2, 0, used - pos - 2));
            if (end == nullptr)
                return false;
            uint16_t slot;
            std::memcpy(&slot, data + pos, 2);
            if (slot != zccValueStringTable::kNoSlot) {
                if (slot >= slotCount)
                    return false;
                const uint16_t* e = entryOf(slot);
                if (e[0] != i + 1 || e[1] != pos + 2)
                    return false;
                ++named;
            }
            pos = static_cast<uint32_t>(end - data) + 1;
        }
    }
    // A named slot is live and names its record, and no two records name one
    // slot, so every live slot names a record exactly when as many are named as
    // are live. A live slot that no record names points inside some text, where
    // freeing it would write over that text.
    if (named != liveSlots)
        return false;
    live = liveSlots;
    // The free chain holds free slots only and ends: it cannot be longer than
    // the slots that are free.
    uint32_t steps = 0;
    const uint32_t freeSlots = slotCount - live;
    for (uint16_t s = view.FreeSlot(); s != zccValueStringTable::kNoSlot; ++steps) {
        if (s >= slotCount || steps >= freeSlots)
            return false;
        const uint16_t* e = entryOf(s);
        if (e[0] != 0)
            return false;
        s = e[1];
    }
    return true;
}

template <class View>
bool Check(const View& view, uint32_t& live)
{
    live = 0;
    const uint16_t slotCount = view.SlotCount();
    if (view.FreeSlot() != zccValueStringTable::kNoSlot && view.FreeSlot() >= slotCount)
        return false;
    // The live slots, counted handle buffer by handle buffer, as they lie.
    uint32_t liveSlots = 0;
    for (uint32_t k = 0; k < zccValueStringTable::kHandleBufferCount; ++k) {
        const uint32_t n = EntriesIn(k, slotCount);
        if (n == 0)
            break;
        const uint16_t* e = view.Entries(k);
        if (e == nullptr)
            return false;
        for (uint32_t j = 0; j < n; ++j, e += 2)
            liveSlots += e[0] != 0 ? 1u : 0u;
    }
    // Every slot below the count lies in a handle buffer that the walk above found
    // there. Nearly every table has one: its slots are found without a division.
    constexpr uint32_t per = zccValueStringTable::kSlotsPerHandleBuffer;
    if (slotCount <= per) {
        const uint16_t* first = view.Entries(0);
        return RecordsAndChain(view, liveSlots, [first](uint16_t slot) { return first + 2u * slot; }, live);
    }
    return RecordsAndChain(
        view, liveSlots, [&view](uint16_t slot) { return view.Entries(slot / per) + 2u * (slot % per); }, live);
}

} // namespace zccLoadedTextCheck

// One buffer as a compressed-block record; foreignOrder writes a stored record
// with its length as a machine of the other byte order would.
zpError zccWriteBlock(zosStream& stream, uint32_t size, uint8_t* data, bool foreignOrder);

// Writes a time after a pattern (%H %M %S %d %m %e %I %Y %y %j %w %%; any other
// conversion through strftime). The length written; 0 when it does not fit.
size_t zccFormatTime(char* buffer, size_t size, const char* pattern, const std::tm& time);
