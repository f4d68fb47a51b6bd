// The whole of zhhGlossary: the help compression's phrases loaded, checked and found.

#include "Src/Low/AT/HyperHlp/hhGloss.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Src/Low/CT/BaseAttr/ctAtBase.h"
#include "Src/Low/P/Primary/pErrMake.h"

namespace {

// Keeps phrases in one byte buffer and finds them through a table of 16-bit offsets. Each entry is
// a length word, low byte first, then the text and a zero; its offset points at the text, two
// bytes into the entry. Loading checks the stored offsets before GetPhrase relies on them, and Add
// writes entries in the same form. GetHeaderBlock and GetTextBlock give back the two blocks that
// LoadFromBuffers reads.
const char kThisFile[] = "Src/Low/AT/HyperHlp/hhGloss";
constexpr Error_t_t kFull = 2;
constexpr Error_t_t kMalformed = 11315;

uint16_t Word(const uint8_t* p, bool swap)
{
    // The bytes 00 02 read as 0x0200, and as 2 when swap is set.
    const uint16_t little = static_cast<uint16_t>(p[0] | (p[1] << 8));
    return swap ? static_cast<uint16_t>((little >> 8) | (little << 8)) : little;
}

void PutWord(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

} // namespace

zhhGlossary::zhhGlossary(uint16_t initialTextSize, uint16_t textGrowth, uint16_t initialOffsetCapacity,
                         uint16_t offsetGrowth)
    : mTextInitialSize(initialTextSize), mTextGrowth(textGrowth), mOffsetInitialCapacity(initialOffsetCapacity),
      mOffsetGrowth(offsetGrowth)
{
}

zhhGlossary::~zhhGlossary() = default;

void zhhGlossary::LoadFromAttributes(zpError& rError, zctFormSet* formSet)
{
    if (rError.IsError())
        return;
    zctAttBase header(formSet, khhGlossaryHeaderAttribute);
    rError = header.Load();
    if (rError.IsError())
        return;
    zctAttBase text(formSet, khhGlossaryTextAttribute);
    rError = text.Load();
    // LoadFromBuffers copies what it needs, so both attributes can be unloaded afterwards, also
    // when it fails.
    if (rError.IsOK())
        LoadFromBuffers(rError, header.GetData(), header.GetDataSize(), text.GetData(), text.GetDataSize(), false);
    if (text.IsLoaded())
        text.Unload();
    header.Unload();
}

void zhhGlossary::LoadFromBuffers(zpError& rError, const uint8_t* header, uint32_t headerSize, const uint8_t* text,
                                  uint32_t textSize, bool swap)
{
    if (rError.IsError())
        return;
    auto malformed = [&](uint32_t line) {
        rError = zpRaisedError(kMalformed, kThisFile, line, false);
        // Damaged input also empties whatever the glossary held before; running out of memory
        // below leaves the old phrases in place.
        Clear();
    };
    if (header == nullptr || headerSize < kHeaderSize) {
        malformed(__LINE__);
        return;
    }
    const uint16_t textCapacity = Word(header + 0, swap);
    const uint16_t textUsed = Word(header + 2, swap);
    const uint16_t offsetCapacity = Word(header + 8, swap);
    const uint16_t phraseCount = Word(header + 10, swap);
    // The header must hold the whole offset table, unused slots included, while the text block
    // needs only its used bytes. The rest of the text capacity is filled with zeros.
    if (headerSize < kHeaderSize + 2u * offsetCapacity || phraseCount > offsetCapacity || textUsed > textCapacity ||
        (textUsed != 0 && (text == nullptr || textSize < textUsed))) {
        malformed(__LINE__);
        return;
    }
    std::vector<uint16_t> offsets;
    std::vector<uint8_t> bytes;
    try {
        offsets.assign(offsetCapacity, 0);
        bytes.assign(textCapacity, 0);
    } catch (const std::bad_alloc&) {
        rError = zpRaisedError(3, kThisFile, __LINE__, false);
        return;
    }
    for (uint16_t i = 0; i < offsetCapacity; ++i)
        offsets[i] = Word(header + kHeaderSize + 2u * i, swap);
    if (!swap) {
        if (textUsed != 0)
            std::memcpy(bytes.data(), text, textUsed);
    } else {
        // Entry by entry: each length word turns, its bytes and zero come as they are.
        uint32_t at = 0;
        while (at < textUsed) {
            // The bytes 00 02 'a' 'b' 00 give length 2, are stored as 02 00 'a' 'b' 00, and move
            // at from 0 to 5. The length is taken as 0 when fewer than two bytes remain, and the
            // next test then refuses the entry.
            const uint32_t length = at + 2 <= textUsed ? Word(text + at, true) : 0;
            if (at + 2 > textUsed || at + 2u + length + 1u > textUsed) {
                malformed(__LINE__);
                return;
            }
            bytes[at] = static_cast<uint8_t>(length & 0xFF);
            bytes[at + 1] = static_cast<uint8_t>(length >> 8);
            std::memcpy(bytes.data() + at + 2, text + at + 2, length + 1u);
            at += 2u + length + 1u;
        }
    }
    // The members change only from here on, after everything that can run out of memory.
    // CheckPhrases works on the members, so it has to come after the swap.
    mText.swap(bytes);
    mOffsets.swap(offsets);
    mTextCapacity = textCapacity;
    mTextUsed = textUsed;
    mTextInitialSize = Word(header + 4, swap);
    mTextGrowth = Word(header + 6, swap);
    mOffsetCapacity = offsetCapacity;
    mPhraseCount = phraseCount;
    mOffsetInitialCapacity = Word(header + 12, swap);
    mOffsetGrowth = Word(header + 14, swap);
    if (!CheckPhrases())
        malformed(__LINE__);
}

bool zhhGlossary::CheckPhrases() const
{
    for (uint16_t i = 0; i < mPhraseCount; ++i) {
        const uint32_t offset = mOffsets[i];
        // An offset below 2 leaves no room for the length word in front of the text. An offset
        // equal to mTextUsed can pass only with length 0.
        if (offset < 2 || offset > mTextUsed)
            return false;
        const uint32_t length = static_cast<uint32_t>(mText[offset - 2] | (mText[offset - 1] << 8));
        if (offset + length > mTextUsed)
            return false;
    }
    return true;
}

// The pointer leads into mText without a copy, so it is good only until the glossary is changed or
// loaded again. An unknown index gives null, an empty phrase a non-null pointer with length 0.
const char* zhhGlossary::GetPhrase(uint16_t index, uint16_t& length) const
{
    length = 0;
    if (index >= mPhraseCount || index >= mOffsets.size())
        return nullptr;
    const uint16_t offset = mOffsets[index];
    length = static_cast<uint16_t>(mText[offset - 2] | (mText[offset - 1] << 8));
    return reinterpret_cast<const char*>(mText.data() + offset);
}

// Makes room in both buffers before writing, and raises the phrase count last, so a failed call
// adds no phrase, though a capacity may already have grown.
void zhhGlossary::Add(zpError& rError, const char* text, uint16_t length)
{
    if (rError.IsError())
        return;
    try {
        if (mPhraseCount >= mOffsetCapacity) {
            // With an initial capacity of 50 and a growth of 25 the table goes from 0 to 50, then
            // 75.
            uint32_t capacity = mOffsetCapacity == 0 ? mOffsetInitialCapacity : uint32_t(mOffsetCapacity) + mOffsetGrowth;
            if (capacity >= 32768 && mOffsetCapacity != kMaxPhrases)
                capacity = kMaxPhrases;
            // The table's size in bytes must fit 16 bits, which allows at most 32767 slots. The
            // second test catches a growth of 0, which would leave no slot for the new phrase.
            if (capacity * 2 > 0xFFFF || capacity <= mPhraseCount) {
                rError = zpRaisedError(kFull, kThisFile, __LINE__, false);
                return;
            }
            mOffsets.resize(capacity, 0);
            mOffsetCapacity = static_cast<uint16_t>(capacity);
        }
        const uint32_t need = uint32_t(length) + 3;
        if (uint32_t(mTextUsed) + need > mTextCapacity) {
            uint32_t capacity;
            if (mTextCapacity == 0) {
                capacity = mTextInitialSize;
            } else if (mTextCapacity == 0xFFFF) {
                rError = zpRaisedError(kFull, kThisFile, __LINE__, false);
                return;
            } else {
                capacity = std::min<uint32_t>(uint32_t(mTextCapacity) + mTextGrowth, 0xFFFF);
            }
            // A phrase larger than the growth step gets exactly the room it needs.
            if (capacity < uint32_t(mTextUsed) + need)
                capacity = uint32_t(mTextUsed) + need;
            if (capacity > 0xFFFF) {
                rError = zpRaisedError(kFull, kThisFile, __LINE__, false);
                return;
            }
            mText.resize(capacity, 0);
            mTextCapacity = static_cast<uint16_t>(capacity);
        }
        uint8_t* at = mText.data() + mTextUsed;
        at[0] = static_cast<uint8_t>(length & 0xFF);
        at[1] = static_cast<uint8_t>(length >> 8);
        if (length != 0)
            std::memcpy(at + 2, text, length);
        at[2 + length] = 0;
        // For a first phrase of 4 bytes the offset is 2 and need is 7, so the next entry starts at
        // 7 and its offset is 9.
        mOffsets[mPhraseCount] = static_cast<uint16_t>(mTextUsed + 2);
        mTextUsed = static_cast<uint16_t>(mTextUsed + need);
        ++mPhraseCount;
    } catch (const std::bad_alloc&) {
        rError = zpRaisedError(3, kThisFile, __LINE__, false);
    }
}

void zhhGlossary::Clear()
{
    // The capacities stay; the buffers keep their size so that Add can write into them.
    std::fill(mText.begin(), mText.end(), 0);
    std::fill(mOffsets.begin(), mOffsets.end(), 0);
    mTextUsed = 0;
    mPhraseCount = 0;
}

// Cuts both buffers to what is used. The next Add has to grow them again, and a buffer cut to 0
// starts over from its initial size.
void zhhGlossary::Compact()
{
    if (mTextCapacity > mTextUsed) {
        mText.resize(mTextUsed);
        mText.shrink_to_fit();
        mTextCapacity = mTextUsed;
    }
    if (mOffsetCapacity > mPhraseCount) {
        mOffsets.resize(mPhraseCount);
        mOffsets.shrink_to_fit();
        mOffsetCapacity = mPhraseCount;
    }
}

std::vector<uint8_t> zhhGlossary::GetHeaderBlock() const
{
    std::vector<uint8_t> out;
    // The order of these eight words is the one LoadFromBuffers reads at header offsets 0 to 14.
    // The full offset table follows, with one word for each slot of the capacity.
    for (uint16_t v : {mTextCapacity, mTextUsed, mTextInitialSize, mTextGrowth, mOffsetCapacity, mPhraseCount,
                       mOffsetInitialCapacity, mOffsetGrowth})
        PutWord(out, v);
    for (uint16_t i = 0; i < mOffsetCapacity; ++i)
        PutWord(out, i < mOffsets.size() ? mOffsets[i] : 0);
    return out;
}

std::vector<uint8_t> zhhGlossary::GetTextBlock() const
{
    // Only the used bytes are given out; the header's capacity word lets a later load restore the
    // free room.
    return std::vector<uint8_t>(mText.begin(), mText.begin() + mTextUsed);
}
