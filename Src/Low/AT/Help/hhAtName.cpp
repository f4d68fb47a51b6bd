// The pooled name map and the topic name map of a help subfile.

#include "Src/Low/AT/Help/hhAtName.h"

#include <cctype>
#include <cstring>
#include <new>

#include "Src/Low/P/Primary/pErrMake.h"

namespace {

// Reads a block made of a count, entries of fixed width and a string pool, and looks names up in
// it in place. Bind checks once that the entries fit, which lets EntryWord read without checks of
// its own; pool offsets are stored data and are checked at each use by PoolString. GetEntry joins
// the two for the topic name map.
const char kThisFile[] = "Src/Low/AT/Help/hhAtName";

zpError Raise(Error_t_t code, uint32_t line) { return zpRaisedError(code, kThisFile, line, false); }

}  // namespace

zhhAttPooledMap::zhhAttPooledMap(zctFormSet* formSet, uint16_t attributeId, uint16_t subfile, uint16_t entryWords)
    : zctAttBase(formSet, attributeId), mEntryWords(entryWords)
{
    zhhSetSubfile(*this, subfile);
}

zpError zhhAttPooledMap::Load()
{
    return zhhLoadAndBind(*this, [this](const uint8_t* data, uint32_t size) { return Bind(data, size); });
}

zpError zhhAttPooledMap::Unload()
{
    // Clears the pointer and the count before the block is released; a null block binds as an
    // empty map without error.
    Bind(nullptr, 0);
    return zctAttBase::Unload();
}

zpError zhhAttPooledMap::Bind(const uint8_t* data, uint32_t size)
{
    mData = nullptr;
    mSize = mPool = 0;
    mCount = 0;
    if (data == nullptr || size == 0)
        return 0;
    if (size < 2)
        return Raise(khhAttErrMalformed, __LINE__);
    const uint16_t count = static_cast<uint16_t>(data[0] | (data[1] << 8));
    // Count word plus entries: 3 entries of 4 words put the pool at 2 + 3 * 8 = 26. The sum is 64
    // bits wide so that a large count and width cannot wrap past the size check.
    const uint64_t pool = 2 + uint64_t(count) * 2 * mEntryWords;
    if (pool > size)
        return Raise(khhAttErrMalformed, __LINE__);
    mData = data;
    mSize = size;
    mPool = static_cast<uint32_t>(pool);
    mCount = count;
    return 0;
}

uint16_t zhhAttPooledMap::EntryWord(uint16_t n, uint16_t w) const
{
    // With 4 words an entry, word 1 of entry 2 lies at 2 + (2 * 4 + 1) * 2 = 20.
    const uint8_t* p = mData + 2 + (uint32_t(n) * mEntryWords + w) * 2;
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void zhhAttPooledMap::PoolString(zpError& rError, uint16_t offset, std::string& out) const
{
    if (rError.IsError())
        return;
    const uint64_t at = uint64_t(mPool) + offset;
    // The terminator must be found inside the block, since the assign below copies up to it
    // without a length.
    const void* nul = at < mSize ? std::memchr(mData + at, 0, mSize - at) : nullptr;
    if (nul == nullptr) {
        rError = Raise(khhAttErrMalformed, __LINE__);
        return;
    }
    out.assign(reinterpret_cast<const char*>(mData + at));
}

zpError zhhAttPooledMap::Range(uint16_t n, uint32_t line) const
{
    return n < mCount ? zpError(0) : zpRaisedError(5, kThisFile, line, false);
}

zhhAttSubfileNameMap::zhhAttSubfileNameMap(zctFormSet* formSet, uint16_t subfile)
    : zhhAttPooledMap(formSet, khhNameMapAttribute, subfile, 4)
{
}

void zhhAttSubfileNameMap::GetEntry(zpError& rError, uint16_t n, std::string& name, uint16_t& listId,
                                    uint16_t& element, uint16_t& fourth) const
{
    if (rError.IsError())
        return;
    rError = Range(n, 177);
    // No entry is read past the count.
    if (rError.IsError())
        return;
    const zhhAttNameMapEntry entry = GetEntryAt(n);
    std::string text;
    PoolString(rError, entry.nameOffset, text);
    if (rError.IsError())
        return;
    // Outputs are set only once the name has been read, so a bad pool offset leaves them untouched
    // too.
    name = text;
    listId = entry.listId;
    element = entry.element;
    fourth = entry.fourth;
}
