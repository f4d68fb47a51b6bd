// zccValueStringTable: the relocatable text store behind text-like field values.
#include "Src/High/CC/CoreIO/ccVStrTb.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "Src/Low/P/Primary/pFmtPat.h"
#include "Src/Low/P/OSFS/osCmpBlk.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Keeps texts as records in a list of byte buffers and names each by a 16-bit slot, so a record
// can move while its slot stays the same. A record is the slot number, the characters and a NUL;
// the slot's entry holds the buffer number, counted from 1, and the offset of the characters. Free
// slots have buffer number 0 and are chained through the offset half. Adding, freeing and
// compacting work on pinned buffers and keep records and entries in step; Store and Load carry
// both. A separate directory maps numbers to whole tables.
static const char kThisFile[] = "Src/High/CC/CoreIO/ccVStrTb";

namespace {

zpError Raise(Error_t_t code, uint32_t line, const char* text = nullptr)
{
    return zpRaisedError(code, kThisFile, line, false, text);
}

uint16_t Swap16(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }

// Number of slot entries that handle buffer k holds for a slot count.
using zccLoadedTextCheck::EntriesIn;

} // namespace

// ---- the directory ----

constinit zccValueStringTableDetail::ProcessDirectory zccValueStringTableDetail::gProcessDirectory;

zccValueStringTableDirectory::~zccValueStringTableDirectory()
{
    // Only the entry array is released here; the tables it points to are left alone.
    zosBufferDetail::FreeBlock(reinterpret_cast<uint8_t*>(mEntries));
}

bool zccValueStringTableDirectory::EnsureStorage() noexcept
{
    if (mEntries != nullptr)
        return true;
    mEntries = reinterpret_cast<Entry*>(zosBufferDetail::AllocBlock(sizeof(Entry) * kStartCapacity));
    if (mEntries == nullptr)
        return false;
    mCapacity = kStartCapacity;
    return true;
}

bool zccValueStringTableDirectory::Grow() noexcept
{
    // Growth is by a fixed step while the directory is small and by doubling later. The sum is
    // formed in 32 bits, so that a doubled 16-bit capacity cannot wrap before the limit is
    // applied.
    const uint32_t wanted = mCapacity < kSteppedCapacity ? uint32_t(mCapacity) + kGrowth : uint32_t(mCapacity) * 2u;
    const uint16_t capacity = static_cast<uint16_t>(std::min<uint32_t>(wanted, kMaxEntries));
    auto* entries = reinterpret_cast<Entry*>(zosBufferDetail::AllocBlock(sizeof(Entry) * capacity));
    if (entries == nullptr)
        return false;
    // The old array is given up only after the copy, so a failed allocation leaves the directory
    // as it was.
    std::copy(mEntries, mEntries + mCount, entries);
    zosBufferDetail::FreeBlock(reinterpret_cast<uint8_t*>(mEntries));
    mEntries = entries;
    mCapacity = capacity;
    return true;
}

void zccValueStringTableDirectory::Forget(uint16_t number) noexcept
{
    mByNumber[number] = nullptr;
    mIndexOf[number] = 0;
    // Keeps the rule NextNumber builds on: no free number except 0 lies below mLowestFree.
    if (number != 0 && number < mLowestFree)
        mLowestFree = number;
    // Walks down to the next number in use, or to 0 when none is left. With 1, 2 and 5 registered,
    // removing 5 passes 4 and 3 and stops at 2.
    if (number == mLargest)
        while (mLargest != 0 && mIndexOf[--mLargest] == 0) {
        }
}

uint16_t zccValueStringTableDirectory::NextNumber() noexcept
{
    // Numbers are handed out upwards first, so a removed number is not reused at once unless it
    // was the largest. The search for gaps starts when the top of the range is reached. 0 is not
    // given out here, though a caller may ask for it in Register.
    if (mLargest + 1u < kNoNumber)
        return static_cast<uint16_t>(mLargest + 1u);
    if (mLowestFree == 0)
        mLowestFree = 1;
    while (mLowestFree < kNoNumber && mIndexOf[mLowestFree] != 0)
        ++mLowestFree;
    // Equals kNoNumber when every number is taken, which Register reports as error 2.
    return mLowestFree;
}

uint16_t zccValueStringTableDirectory::Register(zpError& rError, zccValueStringTable* table, uint16_t number)
{
    if (rError.IsError())
        return kNoNumber;
    if (table == nullptr) {
        rError = Raise(6, __LINE__);
        return kNoNumber;
    }
    // A number below kNoNumber is a request for exactly that number and fails with error 5 if it
    // is taken; kNoNumber asks for a new one.
    if (number < kNoNumber) {
        if (mIndexOf[number] != 0) {
            rError = Raise(5, __LINE__);
            return kNoNumber;
        }
    } else {
        number = NextNumber();
        if (number == kNoNumber) {
            rError = Raise(2, __LINE__);
            return kNoNumber;
        }
    }
    if (mCount >= kMaxEntries) {
        rError = Raise(2, __LINE__);
        return kNoNumber;
    }
    // The limit was tested above, so Grow is never called on a directory that already has
    // kMaxEntries entries. Nothing is entered until the storage stands.
    if (!EnsureStorage() || (mCount == mCapacity && !Grow())) {
        rError = Raise(3, __LINE__);
        return kNoNumber;
    }
    mEntries[mCount] = {number, table};
    Index(mCount);
    ++mCount;
    mByNumber[number] = table;
    mLargest = std::max(mLargest, number);
    return number;
}

zccValueStringTable* zccValueStringTableDirectory::Remove(uint16_t number)
{
    const uint16_t index = IndexOf(number);
    if (index == kNoNumber)
        return nullptr;
    zccValueStringTable* table = mEntries[index].table;
    Forget(number);
    --mCount;
    if (index < mCount) {
        // The last entry fills the gap, so its position has to be recorded again; otherwise a
        // look-up of its number would lead to the old place behind the end.
        mEntries[index] = mEntries[mCount];  // the order is not kept
        Index(index);
    }
    return table;
}

void zccValueStringTableDirectory::Clear(zpError& rError, uint16_t numberToKeep)
{
    if (rError.IsError())
        return;
    if (!EnsureStorage()) {
        rError = Raise(4, __LINE__);
        return;
    }
    const uint16_t keep = numberToKeep == kNoNumber ? kNoNumber : IndexOf(numberToKeep);
    // Moving the kept entry to the front makes the rest one run that the loop below can drop.
    if (keep != kNoNumber)
        std::swap(mEntries[0], mEntries[keep]);
    const uint16_t remain = numberToKeep == kNoNumber || mCount == 0 ? 0 : 1;
    // Only the numbers in use are wiped, which spares a pass over the whole range.
    for (uint16_t i = remain; i < mCount; ++i) {
        mByNumber[mEntries[i].number] = nullptr;
        mIndexOf[mEntries[i].number] = 0;
    }
    mCount = remain;
    mLargest = 0;
    mLowestFree = 1;
    if (remain != 0) {
        // The kept entry may have changed its place in the swap, so its index is written anew.
        Index(0);
        mLargest = mEntries[0].number;
    }
}

// ---- the buffer list ----

void zccValueStringTable::BufferList::Reset(StringBuffer& b) noexcept
{
    // Every pin has to go before the block is freed.
    while (b.storage.IsLocked())
        b.storage.Unlock();
    b.storage.Free();
    b.size = 0;
    b.room = 0;
    b.used = 0;
    b.data = nullptr;
    b.freed = 0;
    // The largest value stands for no freed record: FreeString takes the minimum with the start of
    // each record it frees.
    b.packedUpTo = 0xFFFFFFFFu;
    b.lastStart = kUnknownRecord;
}

zccValueStringTable::StringBuffer* zccValueStringTable::BufferList::Fresh()
{
    // The first buffer lives inside the list, so a table with a single buffer needs no heap object
    // for it. Either way the buffer joins the list only through Append, and one that could not be
    // filled is dropped or reset by the next call.
    if (!mHasFirst) {
        Reset(mFirst);
        return &mFirst;
    }
    mPending.reset(new (std::nothrow) StringBuffer);
    return mPending.get();
}

bool zccValueStringTable::BufferList::Append(StringBuffer* fresh)
{
    if (fresh == &mFirst && !mHasFirst) {
        mHasFirst = true;
        return true;
    }
    // Only the buffer Fresh handed out last is accepted, since the list owns no other.
    if (fresh == nullptr || fresh != mPending.get())
        return false;
    try {
        mMore.push_back(std::move(mPending));
    } catch (...) {
        mPending.reset();
        return false;
    }
    return true;
}

void zccValueStringTable::BufferList::clear()
{
    mMore.clear();
    mPending.reset();
    Reset(mFirst);
    mHasFirst = false;
}

// ---- the table ----

zccValueStringTable::zccValueStringTable(uint32_t initialBufferSize, uint32_t bufferGrowth, uint32_t initialSlots,
                                         uint32_t slotGrowth)
    : mInitialBufferSize(initialBufferSize), mBufferGrowth(bufferGrowth), mInitialSlots(initialSlots),
      mSlotGrowth(slotGrowth)
{
}

zccValueStringTable::~zccValueStringTable()
{
    // The pins go first, before the members that hold the storage are destroyed.
    UnpinAll();
}

void zccValueStringTable::PinAll()
{
    // Set before the loops; from here on Reallocate also pins buffers that had no storage yet. A
    // buffer already locked keeps its one pin and its address.
    mPinnedNow = true;
    for (StringBuffer* b : mStrings)
        if (!b->storage.IsLocked())
            b->data = b->storage.Lock();
    for (uint32_t k = 0; k < HandleBufferCount(); ++k) {
        HandleBuffer& h = Handles(k);
        if (!h.storage.IsLocked())
            h.entries = reinterpret_cast<uint16_t*>(h.storage.Lock());
    }
}

void zccValueStringTable::UnpinAll()
{
    mPinnedNow = false;
    for (StringBuffer* b : mStrings) {
        while (b->storage.IsLocked())
            b->storage.Unlock();
        // Once unpinned, a block may move, so the old address must not be used again. Code that
        // reads data or entries calls PinAll first.
        b->data = nullptr;
    }
    for (uint32_t k = 0; k < HandleBufferCount(); ++k) {
        HandleBuffer& h = Handles(k);
        while (h.storage.IsLocked())
            h.storage.Unlock();
        h.entries = nullptr;
    }
}

void zccValueStringTable::LockForUpdate()
{
    if (!mPinnedNow)
        PinAll();
    mUpdateLock = 1;
}

void zccValueStringTable::UnlockForUpdate()
{
    // The buffers stay pinned. The lock is a flag, not a count, so one call ends it however often
    // LockForUpdate ran.
    mUpdateLock = 0;
}

void zccValueStringTable::Reallocate(zpError& rError, zosMoveableBuffer& storage, uint32_t size, uint8_t*& data)
{
    // An empty buffer may hold no pin; the table's state decides.
    const bool pinned = storage.IsLocked() || mPinnedNow;
    // The block is resized unpinned and may come back at another address, so pointers into it
    // taken before the call are void. Data is fetched again even after a failed Allocate, which is
    // why callers test both the error and data.
    while (storage.IsLocked())
        storage.Unlock();
    data = nullptr;
    storage.Allocate(rError, size);
    if (pinned)
        data = storage.Lock();
}

zccValueStringTable::HandleBuffer* zccValueStringTable::MakeHandles(uint32_t k)
{
    if (k >= kHandleBufferCount)
        return nullptr;
    // The first handle buffer is part of the table; the array for the others is made when a second
    // one is needed.
    if (k != 0 && !mMoreHandles) {
        mMoreHandles.reset(new (std::nothrow) HandleBuffer[kHandleBufferCount]);
        if (!mMoreHandles)
            return nullptr;
    }
    return &Handles(k);
}

bool zccValueStringTable::GrowRoom(StringBuffer& b, uint64_t bytes)
{
    if (bytes <= b.room)
        return true;
    // Size is the limit a buffer may fill, room the bytes it has allocated so far. With size 4096
    // and room 100, a request for 130 bytes allocates 200; with size 150 it allocates 150.
    const uint64_t room = std::min<uint64_t>(b.size, std::max<uint64_t>(bytes, uint64_t(b.room) * 2));
    if (room < bytes)
        return false;
    // A failure stays local, because the caller can still try another buffer.
    zpError error(0);
    Reallocate(error, b.storage, static_cast<uint32_t>(room), b.data);
    if (error.IsError() || b.data == nullptr)
        return false;
    b.room = static_cast<uint32_t>(room);
    return true;
}

bool zccValueStringTable::GrowSlots(zpError& rError)
{
    // kNoSlot marks the end of the free chain, so it can never be a slot's own number.
    if (mSlotCount == kNoSlot) {
        rError = Raise(2, __LINE__);
        return false;
    }
    // A stored growth of 0 still yields one slot, otherwise a full table could not grow.
    const uint32_t step = mSlotCount == 0 ? std::max<uint32_t>(mInitialSlots, 1) : std::max<uint32_t>(mSlotGrowth, 1);
    // In 64 bits: a loaded growth near the top of its range must not wrap to fewer slots.
    const uint32_t newCount = static_cast<uint32_t>(std::min<uint64_t>(uint64_t(mSlotCount) + step, kNoSlot));
    const uint32_t firstBuffer = mSlotCount / kSlotsPerHandleBuffer;
    const uint32_t lastBuffer = (newCount - 1) / kSlotsPerHandleBuffer;
    // The range starts with the buffer that holds the next new slot, which may be partly filled
    // already. Each slot takes 4 bytes, two 16-bit values. mSlotCount is raised only after all
    // buffers have their room.
    for (uint32_t k = lastBuffer + 1; k-- > firstBuffer;) {
        HandleBuffer* made = MakeHandles(k);
        if (made == nullptr) {
            rError = Raise(3, __LINE__);
            return false;
        }
        HandleBuffer& h = *made;
        uint8_t* data = nullptr;
        zpError error(0);
        Reallocate(error, h.storage, EntriesIn(k, newCount) * 4, data);
        h.entries = reinterpret_cast<uint16_t*>(data);
        if (error.IsError()) {
            rError = error;
            return false;
        }
        if (h.entries == nullptr) {
            rError = Raise(118, __LINE__);
            return false;
        }
    }
    const uint16_t oldCount = mSlotCount;
    mSlotCount = static_cast<uint16_t>(newCount);
    for (uint32_t s = oldCount; s < newCount; ++s) {
        uint16_t* e = Entry(static_cast<uint16_t>(s));
        e[0] = 0;
        // Links the new slots in order. Growing from 10 to 14 gives 10, 11, 12, 13, end, with 10
        // as the head.
        e[1] = s + 1 < newCount ? static_cast<uint16_t>(s + 1) : kNoSlot;
    }
    // The old head is overwritten, so this may run only when the free chain is empty, as
    // AddElsewhere makes sure.
    mFreeSlot = oldCount;
    return true;
}

inline uint16_t zccValueStringTable::Place(StringBuffer& target, uint16_t targetNumber, const char* text, uint32_t len)
{
    // Needs a free slot, a pinned target and len + 3 free bytes in it. For "abc" at used 20, the
    // slot number takes bytes 20 and 21, the text 22 to 24 and the NUL 25; the entry gets offset
    // 22 and used becomes 26.
    const uint16_t slot = mFreeSlot;
    uint16_t* e = Entry(slot);
    // The next free slot must be read before the offset below overwrites it.
    mFreeSlot = e[1];
    uint8_t* record = target.data + target.used;
    SetRecordSlot(record, slot);
    CopyChars(record + 2, text, len);
    record[2 + len] = 0;
    e[0] = targetNumber;
    e[1] = static_cast<uint16_t>(target.used + 2);
    target.lastStart = target.used;
    target.used += len + 3;
    ++mLiveCount;
    return slot;
}

uint16_t zccValueStringTable::AddString(zpError& rError, const zpString& text)
{
    return AddString(rError, text.GetText(), text.GetLength());
}

uint16_t zccValueStringTable::AddString(zpError& rError, const char* text, uint32_t length)
{
    if (rError.IsError())
        return kNoSlot;
    if (text == nullptr)
        text = "";
    // A record ends at its first NUL, so the text cannot hold one.
    const size_t len = length == kToNul ? std::strlen(text) : strnlen(text, length);
    return AddCountedString(rError, text, static_cast<uint32_t>(len));
}

uint16_t zccValueStringTable::AddCountedString(zpError& rError, const char* text, uint32_t len)
{
    if (rError.IsError())
        return kNoSlot;
    // Three bytes on top of the text: two for the slot number and one for the NUL. The text must
    // hold no NUL within len, because walks over a buffer find the next record by it.
    const uint64_t need = uint64_t(len) + 3;
    // The common case: a free slot and room at the end of the newest buffer,
    // which is the buffer the search below would pick first.
    if (mPinnedNow && mFreeSlot != kNoSlot && !mStrings.empty()) {
        StringBuffer& last = *mStrings.back();
        if (last.data != nullptr && last.used + need <= last.room)
            return Place(last, static_cast<uint16_t>(mStrings.size()), text, len);
    }
    return AddElsewhere(rError, text, len);
}

// Out of line so that the common case above keeps a small frame.
[[gnu::noinline]] uint16_t zccValueStringTable::AddElsewhere(zpError& rError, const char* text, uint32_t len)
{
    // Tries three ways in order of cost: free space at the end of a buffer, space won by
    // compacting one, and finally a larger or a new buffer. The slot is secured first; if no space
    // is found, slots gained on the way simply stay on the chain.
    const uint64_t need = uint64_t(len) + 3;
    if (!mPinnedNow)
        PinAll();
    uint16_t result = kNoSlot;
    do {
        if (mFreeSlot == kNoSlot && !GrowSlots(rError))
            break;
        StringBuffer* target = nullptr;
        uint16_t targetNumber = 0;
        for (size_t i = mStrings.size(); target == nullptr && i-- > 0;) {
            StringBuffer& b = *mStrings[i];
            if (b.data != nullptr && b.used + need <= b.size && GrowRoom(b, b.used + need)) {
                target = &b;
                // Numbers count from 1 because 0 in an entry means a free slot.
                targetNumber = static_cast<uint16_t>(i + 1);
            }
        }
        for (size_t i = mStrings.size(); target == nullptr && i-- > 0;) {
            StringBuffer& b = *mStrings[i];
            // Compaction is done only where it is known to be enough. With size 1000, used 990 and
            // freed 200, a need of 50 fits into the 210 bytes that result.
            if (b.data != nullptr && uint64_t(b.size) - b.used + b.freed >= need &&
                GrowRoom(b, uint64_t(b.used) - b.freed + need)) {
                Compact(b);
                target = &b;
                targetNumber = static_cast<uint16_t>(i + 1);
            }
        }
        for (size_t i = 0; target == nullptr && i <= mStrings.size(); ++i) {
            const bool fresh = i == mStrings.size();
            // A buffer number has to fit into the 16 bits of a slot entry.
            if (fresh && mStrings.size() >= 65535)
                break;
            StringBuffer* b = nullptr;
            uint64_t wanted;
            if (fresh) {
                b = mStrings.Fresh();
                if (b == nullptr)
                    break;
                wanted = std::max<uint64_t>(mInitialBufferSize, need);
            } else {
                b = mStrings[i];
                // Freed bytes count towards the growth. With size 1000, growth 500, used 990,
                // freed 20 and need 100, the candidates are 1480 and 1070, so the buffer is to
                // become 1480.
                wanted = std::max<uint64_t>(uint64_t(b->size) + mBufferGrowth - std::min(b->freed, b->size + mBufferGrowth),
                                            uint64_t(b->used) - b->freed + need);
            }
            // Past this limit offsets could outgrow their 16 bits. The loop goes on to the next
            // buffer; a text too long even for a new one ends in error 3.
            if (wanted > kMaxBufferSize)
                continue;
            // Must come before the room is worked out, since it lowers used.
            if (!fresh && b->freed != 0)
                Compact(*b);
            // A new block has the whole size; a loaded one grows from its records by doubling.
            const uint64_t room =
                fresh ? wanted : std::min<uint64_t>(wanted, std::max<uint64_t>(uint64_t(b->used) + need, uint64_t(b->room) * 2));
            zpError error(0);
            Reallocate(error, b->storage, static_cast<uint32_t>(room), b->data);
            if (error.IsError() || b->data == nullptr)
                continue;  // skipped; a new one is dropped by the list
            // Recorded only after the block exists, so a buffer that could not grow keeps its old
            // limits.
            b->size = static_cast<uint32_t>(wanted);
            b->room = static_cast<uint32_t>(room);
            if (fresh && !mStrings.Append(b))
                break;
            target = b;
            targetNumber = static_cast<uint16_t>(i + 1);
        }
        if (target == nullptr) {
            rError = Raise(3, __LINE__);
            break;
        }
        result = Place(*target, targetNumber, text, len);
    } while (false);
    return result;
}

uint16_t zccValueStringTable::ReplaceString(zpError& rError, uint16_t slot, const char* text, uint32_t len)
{
    if (rError.IsError())
        return kNoSlot;
    // The caller has to keep the returned slot, as it may differ from the one passed in. Otherwise
    // the old text is freed first so that its space can serve the new one; if the add then fails,
    // the old text is gone. The new text must not lie in this table's buffers, which can move.
    if (ReplaceInPlace(slot, text, len))
        return slot;
    FreeString(slot);
    return AddCountedString(rError, text, len);
}

void zccValueStringTable::CopyText(zpError& rError, uint16_t slot, zpString& out)
{
    if (rError.IsError())
        return;
    if (!mPinnedNow)
        PinAll();
    const char* text = TextAt(slot);
    // A slot without text gives an empty string, not an error.
    if (text == nullptr)
        out.Clear();
    else
        rError = out.Assign(text);
}

void zccValueStringTable::FreeString(uint16_t slot)
{
    if (!mPinnedNow)
        PinAll();
    uint16_t* e = Entry(slot);
    // Freeing a slot that holds no text would put it on the free chain twice.
    if (e == nullptr || e[0] == 0 || e[0] > mStrings.size())
        return;
    StringBuffer& b = *mStrings[e[0] - 1];
    // An offset below 2 would leave no place for the slot number in front of the text.
    if (b.data == nullptr || e[1] < 2 || e[1] >= b.used)
        return;
    uint8_t* record = b.data + e[1] - 2;
    const uint32_t start = e[1] - 2u;
    // The last record ends where the buffer's used part ends, so its length needs no scan: used 26
    // and start 20 give 26 - 20 - 3 = 3.
    const size_t len = start == b.lastStart ? b.used - start - 3u
                                            : strnlen(reinterpret_cast<const char*>(b.data + e[1]), b.used - e[1]);
    // The mark in the record is what Compact goes by when it drops records; the entry itself may
    // soon belong to another text.
    SetRecordSlot(record, kNoSlot);
    e[0] = 0;
    e[1] = mFreeSlot;
    // The freed slot becomes the head of the chain and is the next one handed out.
    mFreeSlot = slot;
    if (mLiveCount != 0)
        --mLiveCount;
    // The last record is cut off at once. One further in stays as a gap, counted in freed, until
    // the buffer is compacted.
    if (start + len + 3 >= b.used) {
        b.used = start;
        // The record before it is not known without a walk.
        b.lastStart = kUnknownRecord;
    } else {
        b.freed += static_cast<uint32_t>(len + 3);
        b.packedUpTo = std::min(b.packedUpTo, start);
    }
}

void zccValueStringTable::Compact(StringBuffer& b)
{
    if (b.data == nullptr)
        return;
    // Nothing before the first freed record moves.
    uint32_t read = std::min(b.packedUpTo, b.used);
    // Read visits every record from here on and write marks where the next live one goes. With a
    // freed record at 6 to 15 and a live one at 16 to 20, the live one moves to 6, its entry
    // becomes 8 and used drops from 21 to 11.
    uint32_t write = read;
    // The records before read stay; the last of them is known only when it ends the buffer.
    uint32_t last = read == b.used ? b.lastStart : kUnknownRecord;
    while (read + 2 < b.used) {
        const uint16_t slot = RecordSlot(b.data + read);
        const uint32_t len = static_cast<uint32_t>(strnlen(reinterpret_cast<const char*>(b.data + read + 2), b.used - read - 2));
        const uint32_t recordLength = std::min(len + 3, b.used - read);
        if (slot != kNoSlot) {
            // Source and target can overlap when the gap is shorter than the record.
            if (write != read)
                std::memmove(b.data + write, b.data + read, recordLength);
            // The slot number in the record leads back to its entry, which must follow the move or
            // the slot would point at other bytes.
            if (uint16_t* e = Entry(slot))
                e[1] = static_cast<uint16_t>(write + 2);
            last = write;
            write += recordLength;
        }
        read += recordLength;
    }
    b.used = write;
    b.freed = 0;
    b.packedUpTo = 0xFFFFFFFFu;
    b.lastStart = write != 0 ? last : kUnknownRecord;
}

void zccValueStringTable::CompactAll()
{
    if (!mPinnedNow)
        PinAll();
    for (StringBuffer* b : mStrings)
        Compact(*b);
}

void zccValueStringTable::Clear()
{
    UnpinAll();
    mStrings.clear();
    mFirstHandles.storage.Free();
    mFirstHandles.entries = nullptr;
    mMoreHandles.reset();
    mFreeSlot = kNoSlot;
    // No slot survives: counts that named the old entries would let new slots
    // be made over missing ones.
    mSlotCount = 0;
    mLiveCount = 0;
    // No buffer is left to pin, but the state is set again so that the next ones made are pinned
    // from the start.
    if (IsPinned())
        PinAll();
}

// ---- stored form ----

void zccValueStringTable::Store(zpError& rError, zosStream& stream, bool foreignOrder)
{
    if (rError.IsError())
        return;
    if (!mPinnedNow)
        PinAll();
    // Both writers report the stream's state, so the chain of conditions below stops at the first
    // value that fails.
    auto w16 = [&](uint16_t v) {
        stream << static_cast<unsigned short>(foreignOrder ? Swap16(v) : v);
        return stream.GetStatus().IsOK();
    };
    auto w32 = [&](uint32_t v) {
        stream << static_cast<unsigned int>(foreignOrder ? zosSwap32(v) : v);
        return stream.GetStatus().IsOK();
    };
    auto block = [&](uint32_t size, uint8_t* data) { return zccWriteBlock(stream, size, data, foreignOrder); };
    zpError error(0);
    do {
        // LoadBody reads these values in the same order and widths, so the two must change
        // together.
        if (!w16(kStoredVersion) || !w32(mInitialBufferSize) || !w32(mBufferGrowth) || !w32(mInitialSlots) ||
            !w32(mSlotGrowth) || !w16(mFreeSlot) || !w16(mSlotCount) || !w16(static_cast<uint16_t>(mStrings.size()))) {
            error = stream.GetStatus();
            break;
        }
        for (StringBuffer* b : mStrings) {
            if (!w32(b->used) || !w32(b->size) || !w32(b->freed)) {
                error = stream.GetStatus();
                break;
            }
            std::vector<uint8_t> copy;
            uint8_t* bytes = b->data;
            if (foreignOrder && b->used != 0) {
                // The swap is made in a copy, because the live records must keep their native slot
                // numbers. Only the two bytes in front of each text are swapped; characters have
                // no byte order.
                copy.assign(b->data, b->data + b->used);
                uint32_t pos = 0;
                while (pos + 2 < b->used) {
                    uint16_t slot;
                    std::memcpy(&slot, &copy[pos], 2);
                    slot = Swap16(slot);
                    std::memcpy(&copy[pos], &slot, 2);
                    pos += static_cast<uint32_t>(strnlen(reinterpret_cast<const char*>(&copy[pos + 2]), b->used - pos - 2)) + 3;
                }
                bytes = copy.data();
            }
            // Gaps are stored along with the live records, so the offsets in the entries stay
            // valid without compacting first.
            error = block(b->used, b->used != 0 ? bytes : nullptr);
            if (error.IsError())
                break;
        }
        if (error.IsError())
            break;
        for (uint32_t k = 0; k < kHandleBufferCount; ++k) {
            const uint32_t n = EntriesIn(k, mSlotCount);
            if (n == 0)
                break;
            uint16_t* entries = Handles(k).entries;
            std::vector<uint16_t> copy;
            if (foreignOrder) {
                // Both halves of an entry are 16-bit values, hence twice as many values as slots,
                // all swapped alike.
                copy.assign(entries, entries + 2 * n);
                for (uint16_t& v : copy)
                    v = Swap16(v);
                entries = copy.data();
            }
            error = block(n * 4, reinterpret_cast<uint8_t*>(entries));
            if (error.IsError())
                break;
        }
    } while (false);
    if (error.IsError())
        rError = error;
}

void zccValueStringTable::Load(zpError& rError, zosStreamProcessor& processor)
{
    if (rError.IsError())
        return;
    Clear();
    zpError error(0);
    // Loads into a local error, so that the caller sees a failure only after the table has been
    // emptied again.
    LoadBody(error, processor);
    // Exactly one pin per buffer while the table is locked, none otherwise.
    UnpinAll();
    if (error.IsError()) {
        Clear();
        rError = error;
        return;
    }
    if (IsPinned())
        PinAll();
}

void zccValueStringTable::LoadBody(zpError& rError, zosStreamProcessor& processor)
{
    // Reads report through the processor's status, so each group of values is checked here before
    // it is used.
    auto failed = [&]() {
        zpError status(0);
        processor.GetStatus(status);
        if (status.IsError()) {
            rError = status;
            return true;
        }
        return false;
    };
    unsigned short version = 0;
    processor >> version;
    if (failed())
        return;
    // The versions differ only in how the slot entries are laid out further down.
    if (version != 1 && version != 2) {
        rError = Raise(511, __LINE__);
        return;
    }
    unsigned int initialSize = 0, growth = 0, initialSlots = 0, slotGrowth = 0;
    unsigned short freeSlot = 0, slotCount = 0, bufferCount = 0;
    processor >> initialSize >> growth >> initialSlots >> slotGrowth >> freeSlot >> slotCount >> bufferCount;
    if (failed())
        return;
    mInitialBufferSize = initialSize;
    mBufferGrowth = growth;
    mInitialSlots = initialSlots;
    mSlotGrowth = slotGrowth;
    const bool swap = processor.IsSwapping();
    for (uint32_t i = 0; i < bufferCount; ++i) {
        StringBuffer* b = mStrings.Fresh();
        if (b == nullptr) {
            rError = Raise(3, __LINE__);
            return;
        }
        unsigned int used = 0, size = 0, freed = 0;
        processor >> used >> size >> freed;
        if (failed())
            return;
        // A buffer never passes 65000 bytes, and freed bytes lie inside the used part.
        if (used > size || freed > size || size > kMaxBufferSize || freed > used) {
            const std::string text =
                "File was corrupted. Incorrect buffer and string sizes were read from file which could have caused "
                "buffer overflow. (StringsSize=" +
                std::to_string(size) + ", StringsFree=" + std::to_string(used) +
                ", FreeStringSpace=" + std::to_string(freed) + ").";
            rError = Raise(120, __LINE__, text.c_str());
            return;
        }
        b->used = used;
        b->size = size;
        b->freed = freed;
        // Where the gaps lie is not stored, so the first Compact has to walk from the start.
        b->packedUpTo = 0;
        if (size != 0) {
            // A loaded buffer holds its records only: later texts make room as they come.
            b->room = used;
            b->storage.Allocate(rError, used);
            if (rError.IsError())
                return;
            b->data = b->storage.Lock();
            if (b->data == nullptr) {
                rError = Raise(118, __LINE__);
                return;
            }
        }
        zosCompressedBlock block(used, used != 0 ? b->data : nullptr);
        zpError error = block.Read(processor);
        if (error.IsError()) {
            rError = error;
            return;
        }
        if (block.GetSize() != used) {
            rError = Raise(120, __LINE__, "File was corrupted. A text buffer's records are cut short.");
            return;
        }
        if (swap) {
            uint32_t pos = 0;
            while (pos + 2 < used) {
                // The slot numbers inside the records need the swap as much as the entries do,
                // since Compact finds the entry through them.
                SetRecordSlot(b->data + pos, Swap16(RecordSlot(b->data + pos)));
                pos += static_cast<uint32_t>(strnlen(reinterpret_cast<const char*>(b->data + pos + 2), used - pos - 2)) + 3;
            }
        }
        // The buffer joins the list only when its records are complete.
        if (!mStrings.Append(b)) {
            rError = Raise(3, __LINE__);
            return;
        }
    }
    mSlotCount = slotCount;
    mFreeSlot = freeSlot;
    for (uint32_t k = 0; k < kHandleBufferCount; ++k) {
        const uint32_t n = EntriesIn(k, slotCount);
        if (n == 0)
            break;
        HandleBuffer* made = MakeHandles(k);
        if (made == nullptr) {
            rError = Raise(3, __LINE__);
            return;
        }
        HandleBuffer& h = *made;
        h.storage.Allocate(rError, n * 4);
        if (rError.IsError())
            return;
        h.entries = reinterpret_cast<uint16_t*>(h.storage.Lock());
        if (h.entries == nullptr) {
            rError = Raise(118, __LINE__);
            return;
        }
        // Version 2 stores a handle buffer as one block of 4-byte entries, just as it lies in
        // memory. Version 1 has 8 bytes per entry: the buffer number, two bytes that are skipped,
        // and a 32-bit offset.
        if (version == 2) {
            zosCompressedBlock block(n * 4, h.entries);
            zpError error = block.Read(processor);
            if (error.IsError()) {
                rError = error;
                return;
            }
            if (block.GetSize() != n * 4) {
                rError = Raise(120, __LINE__, "File was corrupted. A slot block is cut short.");
                return;
            }
            if (swap)
                for (uint32_t j = 0; j < 2 * n; ++j)
                    h.entries[j] = Swap16(h.entries[j]);
        } else {
            for (uint32_t j = 0; j < n; ++j) {
                uint8_t raw[8];
                zosRawBlock one{8, raw};
                processor >> one;
                if (failed())
                    return;
                if (one.length != 8) {
                    rError = Raise(120, __LINE__, "File was corrupted. A slot entry is cut short.");
                    return;
                }
                uint16_t number;
                uint32_t offset;
                std::memcpy(&number, raw, 2);
                std::memcpy(&offset, raw + 4, 4);
                if (swap) {
                    number = Swap16(number);
                    // A free slot keeps the next slot as a 16-bit value in the first two bytes of
                    // the offset field, so only those are swapped. On a little-endian machine,
                    // bytes 00 05 read as 0x0500 and become 5, while a used slot's 00 00 00 16
                    // (hex) becomes 22.
                    offset = number != 0 ? zosSwap32(offset) : Swap16(static_cast<uint16_t>(offset));
                }
                h.entries[2 * j] = number;
                h.entries[2 * j + 1] = static_cast<uint16_t>(offset);
            }
        }
    }
    uint32_t live = 0;
    // Runs while the buffers are still pinned, because the check reads records and entries
    // directly. The live count is not stored; it comes out of this check.
    if (!ValidateLoaded(live)) {
        rError = Raise(120, __LINE__, "File was corrupted. The text table's slots and records do not agree.");
        return;
    }
    mLiveCount = live;
}

bool zccValueStringTable::ValidateLoaded(uint32_t& live) const
{
    // Shows the table to the shared check through a few accessors, without copying any data.
    struct View {
        const zccValueStringTable& t;
        uint16_t SlotCount() const noexcept { return t.mSlotCount; }
        uint16_t FreeSlot() const noexcept { return t.mFreeSlot; }
        const uint16_t* Entries(uint32_t k) const noexcept { return t.Handles(k).entries; }
        size_t BufferCount() const noexcept { return t.mStrings.size(); }
        const uint8_t* Data(size_t i) const noexcept { return t.mStrings[i]->data; }
        uint32_t Used(size_t i) const noexcept { return t.mStrings[i]->used; }
    };
    return zccLoadedTextCheck::Check(View{*this}, live);
}

zpError zccWriteBlock(zosStream& stream, uint32_t size, uint8_t* data, bool foreignOrder)
{
    if (!foreignOrder) {
        // In native order the block class decides how the bytes are written. The other branch
        // writes them as they are, so the caller must have swapped any numbers inside the data.
        zosCompressedBlock block(size, data);
        return block.Write(stream);
    }
    // A stored record whose length reads right only through a swapping reader.
    stream << zosCompressedBlock::kStoredMarker << static_cast<unsigned int>(zosSwap32(size));
    if (size != 0) {
        zosRawBlock raw{size, data};
        stream << raw;
    }
    return stream.GetStatus();
}

size_t zccFormatTime(char* buffer, size_t size, const char* pattern, const std::tm& time)
{
    // The result and the handling of the buffer's size are those of the shared pattern formatter.
    return zccFormatNumberPattern(buffer, size, pattern, time);
}
