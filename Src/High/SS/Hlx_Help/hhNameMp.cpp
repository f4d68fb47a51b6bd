// The whole of zhhNameContentMap: named topics and FAQ lists by name.

#include "Src/High/SS/Hlx_Help/hhNameMp.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Src/High/SS/Hlx_Help/hhUtil.h"
#include "Src/Low/P/OSFS/osStream.h"

namespace {

// Turns names into upper-case, zero-ended strings packed in one pool and keeps a small entry
// beside them that points in by offset. Add and Read fill the two vectors, Find and GetEntryAt
// look entries up, and Write stores the pool before the entries that refer to it. The mSorted flag
// ties them together: it decides whether Add appends or inserts in place and whether Find scans or
// searches by halves. Sort sets it, while Clear, and with it Read, resets it. An error already in
// rError makes the methods that take one return without doing anything.
const char kThisFile[] = "Src/High/SS/Hlx_Help/hhNameMp";

int CompareBytes(const char* a, const char* b)
{
    return std::strcmp(a, b);  // strcmp compares as unsigned char
}

bool Upper(const zpString& name, zpString& out)
{
    return out.Assign(name).IsOK() && out.MakeUpper().IsOK();
}

}  // namespace

zhhNameContentMap::zhhNameContentMap(zpError& rError)
{
    if (rError.IsError())
        return;
    try {
        mPool.assign(kInitialPool, 0);
    } catch (const std::bad_alloc&) {
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
    }
}

zhhNameContentMap::~zhhNameContentMap() = default;

// Orders by name bytes alone, so entries of equal name count as equivalent and their relative
// order rests on the callers' choice of algorithm.
bool zhhNameContentMap::Less(const Entry& a, const Entry& b) const
{
    return CompareBytes(NameOf(a), NameOf(b)) < 0;
}

// Takes one growth step and leaves it to StoreName to repeat. From 1024 the size doubles up to
// 32768, and the next step goes to 65535 instead of 65536 so that an offset still fits the 16 bits
// Write gives it. A pool of size 0, as Clear leaves it, starts again at 1024.
void zhhNameContentMap::GrowPool(zpError& rError)
{
    const uint32_t capacity = static_cast<uint32_t>(mPool.size());
    uint32_t grown = 0;
    if (capacity == 0)
        grown = kInitialPool;
    else if (capacity < 32767)
        grown = capacity * 2;
    else if (capacity < kMaxPool)
        grown = kMaxPool;
    else {
        rError = zhhError(khhErrNamePoolFull, kThisFile, __LINE__);
        return;
    }
    try {
        mPool.resize(grown, 0);  // entries hold offsets, so nothing moves with the pool
    } catch (const std::bad_alloc&) {
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
    }
}

uint32_t zhhNameContentMap::StoreName(zpError& rError, const zpString& upper)
{
    const uint32_t length = upper.GetLength();
    // The extra byte is the terminator, which NameOf and the byte comparison rely on. A long name
    // may need several growth steps, and a failing step ends the loop through rError.
    while (rError.IsOK() && mUsed + length + 1 > mPool.size())
        GrowPool(rError);
    if (rError.IsError())
        return 0;
    const uint32_t at = mUsed;
    std::memcpy(mPool.data() + at, upper.GetText(), length + 1);
    mUsed += length + 1;
    return at;
}

void zhhNameContentMap::Add(zpError& rError, const zpString& name, uint32_t kind, uint16_t subfile,
                            uint16_t value1, uint16_t value2)
{
    if (rError.IsError())
        return;
    zpString upper;
    if (!Upper(name, upper)) {
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
        return;
    }
    // Room for the entry is made before the name goes into the pool. A failure here therefore
    // leaves no orphaned name behind, and the later push_back or insert needs no new memory.
    try {
        mEntries.reserve(mEntries.size() + 1);
    } catch (const std::bad_alloc&) {
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
        return;
    }
    Entry e{0, kind, subfile, value1, value2};
    e.offset = StoreName(rError, upper);
    if (rError.IsError())
        return;
    if (!mSorted) {
        mEntries.push_back(e);
        return;
    }
    // upper_bound gives the place after entries of equal name, so a later duplicate lands behind
    // the first registered one, and Find keeps returning the first.
    auto at = std::upper_bound(mEntries.begin(), mEntries.end(), e,
                               [this](const Entry& a, const Entry& b) { return Less(a, b); });
    mEntries.insert(at, e);
}

uint16_t zhhNameContentMap::Find(const zpString& name, uint32_t& kind, uint16_t& subfile, uint16_t& value1,
                                 uint16_t& value2) const
{
    // The three numbers are zeroed at once, but kind is written only on success, so a caller must
    // look at the result before using it. A name that cannot be upper-cased for lack of memory
    // also gives 0, just like one that is absent.
    subfile = value1 = value2 = 0;
    zpString upper;
    if (!Upper(name, upper))
        return 0;
    const Entry* found = nullptr;
    if (mSorted) {
        // lower_bound stops at the first entry not less than the name, which is the first
        // registered of equal names. It may also stop at a greater name or at the end, hence the
        // second comparison.
        auto at = std::lower_bound(mEntries.begin(), mEntries.end(), upper.GetText(),
                                   [this](const Entry& e, const char* n) { return CompareBytes(NameOf(e), n) < 0; });
        if (at != mEntries.end() && CompareBytes(NameOf(*at), upper.GetText()) == 0)
            found = &*at;
    } else {
        // Entries still stand in the order they were added or read, so stopping at the first match
        // picks the same winner as the sorted search.
        for (const Entry& e : mEntries)
            if (CompareBytes(NameOf(e), upper.GetText()) == 0) {
                found = &e;
                break;
            }
    }
    if (found == nullptr)
        return 0;
    kind = found->kind;
    subfile = found->subfile;
    value1 = found->value1;
    value2 = found->value2;
    return 1;
}

void zhhNameContentMap::GetEntryAt(zpError& rError, uint16_t index, zpString& name, uint32_t& kind,
                                   uint16_t& subfile, uint16_t& value1, uint16_t& value2) const
{
    if (rError.IsError())
        return;
    if (index >= mEntries.size()) {
        rError = zhhError(khhErrTextTooLong, kThisFile, __LINE__);
        return;
    }
    // The index follows the entries' present order, which is name order only once Sort has run.
    const Entry& e = mEntries[index];
    rError = name.Assign(NameOf(e));
    kind = e.kind;
    subfile = e.subfile;
    value1 = e.value1;
    value2 = e.value2;
}

void zhhNameContentMap::Sort(zpError& rError)
{
    if (rError.IsError())
        return;
    // Stable, so that of equal names the first registered stays first.
    std::stable_sort(mEntries.begin(), mEntries.end(), [this](const Entry& a, const Entry& b) { return Less(a, b); });
    mSorted = true;
}

void zhhNameContentMap::Clear()
{
    // Entries and pool must go together, because an offset means nothing without its pool.
    mEntries.clear();
    mPool.clear();
    mPool.shrink_to_fit();
    mUsed = 0;
    mSorted = false;
}

void zhhNameContentMap::Write(zpError& rError, zosStream& out) const
{
    if (rError.IsError())
        return;
    // The pool length goes first, as Read needs it to size its buffer. The entries follow in their
    // present order, so Sort has to run beforehand if the stored form is to be in name order.
    out << static_cast<unsigned int>(mUsed);
    if (mUsed != 0) {
        zosRawBlock block;
        block.length = mUsed;
        // zosRawBlock serves reading as well and so holds a plain char pointer; the cast lets this
        // const method use it for output.
        block.data = const_cast<char*>(mPool.data());
        out << block;
    }
    out << static_cast<unsigned short>(mEntries.size());
    for (const Entry& e : mEntries) {
        out << static_cast<unsigned short>(e.offset) << static_cast<unsigned char>(e.kind)
            << static_cast<unsigned short>(e.subfile) << static_cast<unsigned short>(e.value1)
            << static_cast<unsigned short>(e.value2);
    }
    rError = out.GetStatus();
}

void zhhNameContentMap::Read(zpError& rError, zosStream& in)
{
    if (rError.IsError())
        return;
    // The old content goes first, and the new is built in local vectors, so a failed read leaves
    // the map empty and never half filled.
    Clear();
    unsigned int used = 0;
    in >> used;
    if (in.GetStatus().IsOK() && used > kMaxPool) {
        rError = zhhError(khhErrMalformedRecord, kThisFile, __LINE__);
        return;
    }
    std::vector<char> pool;
    try {
        pool.assign(used == 0 ? kInitialPool : used, 0);
    } catch (const std::bad_alloc&) {
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
        return;
    }
    if (used != 0 && in.GetStatus().IsOK()) {
        zosRawBlock block;
        block.length = used;
        block.data = pool.data();
        in >> block;
        // The stream reports in block.length how much it delivered, so a short block is caught
        // here even when the status is still good.
        if (in.GetStatus().IsOK() && block.length != used) {
            rError = zhhError(zosStream::kTruncatedValue, kThisFile, __LINE__);
            return;
        }
    }
    // Every name must end inside the pool.
    if (used != 0 && pool[used - 1] != 0) {
        rError = zhhError(khhErrMalformedRecord, kThisFile, __LINE__);
        return;
    }
    unsigned short count = 0;
    in >> count;
    std::vector<Entry> entries;
    for (unsigned short i = 0; i < count && in.GetStatus().IsOK(); ++i) {
        unsigned short offset = 0, subfile = 0, value1 = 0, value2 = 0;
        unsigned char kind = 0;
        in >> offset >> kind >> subfile >> value1 >> value2;
        if (in.GetStatus().IsError())
            break;
        // An offset must be 0 or come right after a terminator, so that it marks the start of a
        // name. With the pool AB, zero, CD, zero, used is 6: offsets 0 and 3 pass, while 1, 2, 4
        // and 5 are refused. When used is 0, no offset passes.
        if (offset >= used || (offset != 0 && pool[offset - 1] != 0) ||
            (kind != khhKindTopic && kind != khhKindNamedFAQ)) {
            rError = zhhError(khhErrMalformedRecord, kThisFile, __LINE__);
            return;
        }
        entries.push_back({offset, kind, subfile, value1, value2});
    }
    rError = in.GetStatus();
    if (rError.IsError())
        return;
    // mSorted stays false from Clear, so Find scans the entries just read until Sort is called.
    mPool.swap(pool);
    mUsed = used;
    mEntries.swap(entries);
}
