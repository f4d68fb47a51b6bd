// Chunked lists, the name and handles indexes and the routine blocks of a compiled interview.

#include "Src/Low/AT/Intrview/inAtChnk.h"

#include "Src/Low/AT/Intrview/inAtDlog.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Src/Low/P/Primary/pExcept.h"

// Finds names, form ids and routines in the long lists of a compiled interview, loading the chunks
// of a list only when they are needed. GetChunk looks up or creates a cached chunk and takes a
// lock on it; ReleaseChunk gives the lock back, and the last release unloads the data. Both index
// lists first pick a chunk by the last name or form id it holds and then search inside it. Routine
// blocks are searched as whole lists, without chunks.
static const char kThisFile[] = "Src/Low/AT/Intrview/inAtChnk";

namespace {

constexpr uint32_t kBad = kAttElemUnreadable;

zpError Fail(Error_t_t code, uint32_t line) { return zpError(zpExceptionBase(code, kThisFile, line, code != 202)); }

// Compares the shared length first and lets the length decide a tie, so "AB" sorts before "ABC".
// The result is reduced to -1, 0 or 1.
int CompareBytes(const uint8_t* a, size_t na, const uint8_t* b, size_t nb)
{
    int c = std::memcmp(a, b, std::min(na, nb));
    if (c == 0)
        c = na < nb ? -1 : na > nb ? 1 : 0;
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

// ---- lock chunks ----

zpError zinAttLockChunk::Load()
{
    // The count rises only after the list has loaded, so a failed load leaves it at 0 and the next
    // call tries again.
    if (mLocks == 0) {
        zpError e = zctAttVarListBase::Load();
        if (e.IsError())
            return e;
    }
    ++mLocks;
    return 0;
}

zpError zinAttLockChunk::Unload()
{
    // A release with no lock held is refused, because the unsigned count would wrap from 0 to
    // 65535.
    if (mLocks == 0)
        return Fail(kinBadChunk, __LINE__);
    if (--mLocks == 0)
        return zctAttVarListBase::Unload();
    return 0;
}

// ---- chunk lists ----

zinAttEngineChunkInfo* zinAttChunkList::Cached(uint16_t number) const
{
    // mCache is kept sorted by chunk number, and lower_bound stops at the first number not below
    // the one wanted. With 0, 2 and 5 cached, a search for 3 stops at 5, so the number must still
    // be compared.
    auto it = std::lower_bound(mCache.begin(), mCache.end(), number,
                               [](const std::unique_ptr<zinAttEngineChunkInfo>& e, uint16_t n) { return e->GetNumber() < n; });
    return it != mCache.end() && (*it)->GetNumber() == number ? it->get() : nullptr;
}

zinAttLockChunk* zinAttChunkList::GetChunk(zpError& rError, uint16_t number)
{
    if (rError.IsError())
        return nullptr;
    if (!mData || number >= GetChunkCount()) {
        rError = Fail(kinBadChunk, __LINE__);
        return nullptr;
    }
    zinAttEngineChunkInfo* info = Cached(number);
    if (!info) {
        auto chunk = std::unique_ptr<zinAttLockChunk>(
            new (std::nothrow) zinAttLockChunk(mOwner, uint16_t(mBaseID + number), ChunkSorted()));
        if (!chunk) {
            rError = Fail(3, __LINE__);
            return nullptr;
        }
        chunk->SetIndex(mIndex);
        chunk->SetGroupBase(mGroupBase);
        auto entry = std::unique_ptr<zinAttEngineChunkInfo>(new (std::nothrow) zinAttEngineChunkInfo(std::move(chunk), number));
        if (!entry) {
            rError = Fail(3, __LINE__);
            return nullptr;
        }
        info = entry.get();
        auto at = std::lower_bound(mCache.begin(), mCache.end(), number,
                                   [](const std::unique_ptr<zinAttEngineChunkInfo>& e, uint16_t n) { return e->GetNumber() < n; });
        mCache.insert(at, std::move(entry));
    }
    // Read before Load raises the count, so that mLoads counts real loads and not further locks on
    // a loaded chunk. The entry stays cached after a failed load or the last release, and a later
    // call uses it again.
    const bool wasLoaded = info->GetChunk()->GetLockCount() != 0;
    zpError e = info->GetChunk()->Load();
    if (e.IsError()) {
        rError = e;
        return nullptr;
    }
    if (!wasLoaded)
        ++mLoads;
    return info->GetChunk();
}

zpError zinAttChunkList::GetElement(uint16_t chunk, uint16_t number, zctAttVarElemBase& element)
{
    zpError e(0);
    zinAttLockChunk* c = GetChunk(e, chunk);
    if (!c)
        return e;
    // A failed read holds no lock: the caller releases only what it got. The list's own answer
    // (past the count, or a damaged chunk) is handed on.
    e = c->GetAt(number, element);
    if (e.IsError())
        ReleaseChunk(chunk);
    return e;
}

zpError zinAttChunkList::ReleaseChunk(uint16_t number)
{
    zinAttEngineChunkInfo* info = Cached(number);
    if (!info || info->GetChunk()->GetLockCount() == 0)
        return Fail(kinBadChunk, __LINE__);
    return info->GetChunk()->Unload();
}

bool zinAttChunkList::IsChunkLoaded(uint16_t number) const
{
    zinAttEngineChunkInfo* info = Cached(number);
    return info && info->GetChunk()->GetLockCount() != 0;
}

// ---- name index ----

uint32_t zinAttNameIndexEntry::GetSize() const
{
    if (!mData)
        return 9;
    const void* zero = std::memchr(mData, 0, mAvail);
    if (!zero)
        return kBad;
    // The name with its zero byte, then four 16-bit numbers: "ABC" has its zero at 3 and takes 12
    // bytes.
    uint32_t size = uint32_t(static_cast<const uint8_t*>(zero) - mData) + 9;
    return size > mAvail ? kBad : size;
}

const char* zinAttNameIndexEntry::GetName() const
{
    // An entry built as a search key has no data and answers with the key, which lets Compare
    // treat keys and stored entries alike.
    if (!mData)
        return mKey ? mKey : "";
    return GetSize() == kBad ? "" : reinterpret_cast<const char*>(mData);
}

uint16_t zinAttNameIndexEntry::Number(uint32_t n) const
{
    uint32_t size = GetSize();
    if (!mData || size == kBad)
        return 0;
    // The four numbers are the last 8 bytes. In a 12-byte entry, number 2 is read at 12 - 8 + 4 =
    // 8.
    return Word(size - 8 + 2 * n);
}

int zinAttNameIndexEntry::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zinAttNameIndexEntry*>(&other);
    if (!o)
        return zpBase::Compare(other);
    int c = std::strcmp(GetName(), o->GetName());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

void zinAttNameIndexChunkList::SetData(const uint8_t* data, uint32_t avail)
{
    zinAttChunkList::SetData(data, avail);
    // Cleared first, since the object may be bound again. A zero mEndsSize marks the list as
    // unreadable for GetSize and Find.
    mEndsSize = 0;
    mEnds.SetData(nullptr, 0);
    if (!mData || mAvail < 4)
        return;
    mEnds.SetData(mData + 2, mAvail - 2);
    zctAttString s;
    uint32_t size = mEnds.GetSize(s);
    // There must be one end name per chunk, because Find uses the position of a name as the chunk
    // number.
    if (size > mAvail - 2 || mEnds.GetCount() != GetChunkCount()) {
        mEnds.SetData(nullptr, 0);
        return;
    }
    mEndsSize = size;
}

uint32_t zinAttNameIndexChunkList::GetSize() const
{
    if (!mData)
        return 4;
    return mEndsSize ? 2 + mEndsSize : kBad;
}

bool zinAttNameIndexChunkList::Find(zpError& rError, const char* name, zinAttNameIndexEntry& entry, uint16_t& chunk)
{
    chunk = 0;
    if (rError.IsError() || !mEndsSize)
        return false;
    const size_t length = std::strlen(name);
    zctAttString end;
    mEnds.Rewind();
    bool stopped = false;
    // The ends ascend, so the first chunk whose last name is not below the wanted one is the only
    // one that can hold it. With the ends DOG, MOUSE and ZEBRA, FOX leads to chunk 1 and DOG to
    // chunk 0.
    while (mEnds.GetNext(end)) {
        if (CompareBytes(reinterpret_cast<const uint8_t*>(end.GetText()), end.GetLength(),
                         reinterpret_cast<const uint8_t*>(name), length) >= 0) {
            stopped = true;
            break;
        }
        ++chunk;
    }
    if (!stopped)
        return false;
    zinAttLockChunk* c = GetChunk(rError, chunk);
    if (!c)
        return false;
    zinAttNameIndexEntry key(name);
    return c->Find(key, entry);
}

// ---- handles index ----

uint32_t zinAttHandlesIndexEntry::GetSize() const
{
    uint32_t size = zinAttHandlesForm::GetSize();
    if (!mData || size == kBad)
        return size;
    size += 4u * Word(8);
    return size > mAvail ? kBad : size;
}

bool zinAttHandlesIndexEntry::FindPair(uint16_t key, uint16_t& chunk, uint16_t& element) const
{
    if (GetSize() == kBad)
        return false;
    uint16_t p = FindField(key);
    if (!p)
        p = FindField(0);
    if (!p)
        return false;
    // The pairs follow the 8-byte form id, the count and the keys. With 3 keys they start at 16,
    // and position 2, counted from 1, is read at 20 and 22.
    const uint32_t pairs = 10 + 2u * Word(8);
    chunk = Word(pairs + 4u * (p - 1));
    element = Word(pairs + 4u * (p - 1) + 2);
    return true;
}

uint32_t zinAttHandlesChunkList::GetSize() const
{
    if (!mData)
        return 4;
    if (mAvail < 4)
        return kBad;
    uint32_t size = 4 + 8u * Word(2);
    return size > mAvail ? kBad : size;
}

bool zinAttHandlesChunkList::Find(zpError& rError, const char* formID, uint16_t key, uint16_t& headerChunk,
                                  uint16_t& headerElement, uint16_t& chunk)
{
    chunk = 0;
    if (rError.IsError() || GetSize() == kBad || Word(2) != GetChunkCount())
        return false;
    char id[8];
    // The wanted id is padded with blanks to the 8 bytes that memcmp compares; characters past the
    // eighth are ignored.
    std::memset(id, ' ', 8);
    for (size_t i = 0; i < 8 && formID[i]; ++i)
        id[i] = formID[i];
    const uint16_t count = Word(2);
    while (chunk < count && std::memcmp(mData + 4 + 8u * chunk, id, 8) < 0)
        ++chunk;
    if (chunk >= count)
        return false;
    zinAttLockChunk* c = GetChunk(rError, chunk);
    if (!c)
        return false;
    zinAttHandlesIndexEntry search(id), entry;
    // FindPair copies the numbers out, so the chunk can be released at once, found or not. A
    // failed release turns a hit into false.
    bool found = c->Find(search, entry) && entry.FindPair(key, headerChunk, headerElement);
    zpError released = ReleaseChunk(chunk);
    if (released.IsError())
        rError = released;
    return found && rError.IsOK();
}

// ---- multi-copy index ----

zinAttMCTopicIndexEntry::zinAttMCTopicIndexEntry(const char* formA, const char* formB)
{
    for (size_t i = 0; i < 8 && formA && formA[i]; ++i)
        mKeyA[i] = formA[i];
    for (size_t i = 0; i < 8 && formB && formB[i]; ++i)
        mKeyB[i] = formB[i];
}

uint32_t zinAttMCTopicIndexEntry::GetSize() const
{
    if (!mData)
        return 11;
    if (mAvail < 9)
        return kBad;
    // Byte 8 is either 0, with the count at 9, or the first character of form B, with the count at
    // 16. Two pairs make 19 bytes without B and 26 with it.
    uint32_t count = HasB() ? 16 : 9;
    if (mAvail < count + 2)
        return kBad;
    uint32_t size = count + 2 + 4u * Word(count);
    return size > mAvail ? kBad : size;
}

void zinAttMCTopicIndexEntry::GetFormA(char out[8]) const
{
    if (mData)
        std::memcpy(out, mAvail >= 8 ? reinterpret_cast<const char*>(mData) : "        ", 8);
    else
        std::memcpy(out, mKeyA, 8);
}

void zinAttMCTopicIndexEntry::GetFormB(char out[8]) const
{
    if (!mData)
        std::memcpy(out, mKeyB, 8);
    else if (GetSize() != kBad && HasB())
        std::memcpy(out, mData + 8, 8);
    else
        std::memset(out, ' ', 8);
}

int zinAttMCTopicIndexEntry::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zinAttMCTopicIndexEntry*>(&other);
    if (!o)
        return zpBase::Compare(other);
    char a1[8], a2[8], b1[8], b2[8];
    GetFormA(a1);
    o->GetFormA(a2);
    int c = std::memcmp(a1, a2, 8);
    // Form B decides only when A is equal. A missing B reads as eight blanks, so a key built from
    // one form id matches an entry without B.
    if (c == 0) {
        GetFormB(b1);
        o->GetFormB(b2);
        c = std::memcmp(b1, b2, 8);
    }
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

uint16_t zinAttMCTopicIndexEntry::GetPairCount() const
{
    if (!mData || GetSize() == kBad)
        return 0;
    return Word(HasB() ? 16 : 9);
}

void zinAttMCTopicIndexEntry::GetPair(uint16_t index, uint16_t& chunk, uint16_t& element) const
{
    chunk = element = 0;
    if (index >= GetPairCount())
        return;
    // The pairs start behind the count. Pair 1 of an entry with B is read at 22 and 24.
    const uint32_t at = (HasB() ? 18u : 11u) + 4u * index;
    chunk = Word(at);
    element = Word(at + 2);
}

// ---- routine blocks ----

uint16_t zinAttFunctionBlock::FindByName(const char* name) const
{
    // The work element must match the block: in a composite block the controls come before the
    // routine, and a plain routine would take them for its own bytes. The index found is 0-based,
    // so 1 is added and 0 is left to mean absent.
    zpcAttRoutine key(name), plain;
    zinAttControlCompositeRoutine composite;
    zpcAttRoutine& work = mComposite ? composite : plain;
    uint16_t index = 0;
    return FindFrom(key, work, index) ? uint16_t(index + 1) : 0;
}

zpError zinAttFunctionBlock::GetRoutine(uint16_t number, zpcAttRoutine& routine) const
{
    if (number == 0 || number > GetCount())
        return Fail(kinOutOfRange, __LINE__);
    zpError e;
    auto* composite = dynamic_cast<zinAttControlCompositeRoutine*>(&routine);
    if (mComposite && !composite) {
        // A plain routine sees only the routine behind the controls.
        zinAttControlCompositeRoutine whole;
        e = GetAt(uint16_t(number - 1), whole);
        // The SetData of whole has bound its base part behind the controls, so GetData and
        // GetAvail describe the routine alone.
        if (e.IsOK())
            routine.SetData(whole.GetData(), whole.GetAvail());
    } else {
        e = GetAt(uint16_t(number - 1), routine);
    }
    return e.IsError() ? Fail(kinOutOfRange, __LINE__) : e;
}
