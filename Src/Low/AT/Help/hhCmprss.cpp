// The whole of zhhAttCompression: the code tree read and help texts decoded.

#include "Src/Low/AT/Help/hhCmprss.h"

#include <cstring>
#include <new>

#include "Src/Low/P/Primary/pErrMake.h"

namespace {

// Turns a stored code tree into a node table and walks it bit by bit to expand help texts. Both
// constructors go through ReadTree, which checks every child number, so Decode can index the table
// without checking again. Symbols above 255 are looked up in the glossary, which is held locked
// for the length of one Decode call.
const char kThisFile[] = "Src/Low/AT/Help/hhCmprss";
constexpr Error_t_t kMalformed = 11315;

uint16_t Word(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

} // namespace

zhhAttCompression::zhhAttCompression(zpError& rError, zctFormSet* formSet)
    : zctAttBase(formSet, khhCompressionAttribute)
{
    if (rError.IsError())
        return;
    rError = Load();
    if (rError.IsError())
        return;
    // ReadTree copies the nodes out of the block, so the attribute can be unloaded straight after
    // it, whether or not the tree was good.
    ReadTree(rError, GetData(), GetDataSize());
    Unload();
    if (rError.IsError())
        return;
    mGlossary.reset(new (std::nothrow) zhhGlossary(2000, 1000, 50, 25));
    if (!mGlossary) {
        rError = zpRaisedError(3, kThisFile, __LINE__, false);
        return;
    }
    mGlossary->LockForLoad();
    mGlossary->LoadFromAttributes(rError, formSet);
    mGlossary->UnlockForLoad();
}

zhhAttCompression::zhhAttCompression(zpError& rError, const uint8_t* block, uint32_t size,
                                     std::unique_ptr<zhhGlossary> glossary)
    : zctAttBase(khhCompressionAttribute), mGlossary(std::move(glossary))
{
    ReadTree(rError, block, size);
}

zhhAttCompression::~zhhAttCompression() = default;

// Layout: dictionary id (4 bytes), node count (2), count pairs of child words, phrase count (2).
// Two nodes put the phrase count at 6 + 8 = 14, so the block needs at least 16 bytes.
void zhhAttCompression::ReadTree(zpError& rError, const uint8_t* block, uint32_t size)
{
    if (rError.IsError())
        return;
    auto malformed = [&](uint32_t line) {
        rError = zpRaisedError(kMalformed, kThisFile, line, false);
        mNodes.clear();
    };
    if (block == nullptr || size < 6) {
        malformed(__LINE__);
        return;
    }
    const uint16_t count = Word(block + 4);
    const uint32_t phraseAt = 6u + 4u * count;
    if (size < phraseAt + 2) {
        malformed(__LINE__);
        return;
    }
    const uint16_t phrases = Word(block + phraseAt);
    if (uint32_t(count) + phrases + 255u > 0x7FFF) {
        malformed(__LINE__);
        return;
    }
    try {
        mNodes.resize(count);
    } catch (const std::bad_alloc&) {
        rError = zpRaisedError(3, kThisFile, __LINE__, false);
        return;
    }
    mDictionaryID = static_cast<uint32_t>(Word(block)) | (static_cast<uint32_t>(Word(block + 2)) << 16);
    mPhraseCount = phrases;
    mLastSymbol = phrases + 255u;
    // Inner nodes are numbered right after the last symbol. With 2 nodes and 1 phrase the last
    // symbol is 256, mNodes[0] is node 257 and mNodes[1], the root, is 258. Without nodes the root
    // is itself a symbol.
    mRoot = uint32_t(count) + phrases + 255u;
    for (uint16_t i = 0; i < count; ++i) {
        mNodes[i].one = Word(block + 6 + 4u * i);
        mNodes[i].zero = Word(block + 8 + 4u * i);
        // A child may be any number up to the root, even the node itself; Decode still ends
        // because each inner step uses up a bit.
        if (mNodes[i].one > mRoot || mNodes[i].zero > mRoot) {
            malformed(__LINE__);
            return;
        }
    }
}

void zhhAttCompression::Decode(zpError& rError, uint8_t* out, uint32_t expanded, const uint8_t* stored,
                               uint32_t storedSize) const
{
    if (rError.IsError() || expanded == 0)
        return;
    auto malformed = [&](uint32_t line) { rError = zpRaisedError(kMalformed, kThisFile, line, false); };
    // The glossary is held for reading while one text is decoded.
    struct ReadLock {
        zhhGlossary* glossary;
        explicit ReadLock(zhhGlossary* g) : glossary(g)
        {
            if (glossary)
                glossary->Lock();
        }
        ~ReadLock()
        {
            // Runs on each return from Decode, the malformed ones included.
            if (glossary)
                glossary->Unlock();
        }
    } lock(mGlossary.get());
    uint32_t byteAt = 0;
    int bitsLeft = 0;
    uint8_t current = 0;
    uint32_t written = 0;
    // With one node {one 65, zero 66} and no phrases the root is 256. The byte 0xA0 (1010 0000)
    // and an expanded length of 3 give "ABA"; the five bits left over are ignored.
    while (written < expanded) {
        uint32_t node = mRoot;
        while (node > mLastSymbol) {
            if (bitsLeft == 0) {
                if (byteAt >= storedSize) {
                    malformed(__LINE__);
                    return;
                }
                current = stored[byteAt++];
                bitsLeft = 8;
            }
            const bool one = ((current >> (bitsLeft - 1)) & 1) != 0;
            --bitsLeft;
            const Node& inner = mNodes[node - (mLastSymbol + 1)];
            node = one ? inner.one : inner.zero;
        }
        if (node < 256) {
            out[written++] = static_cast<uint8_t>(node);
            continue;
        }
        uint16_t length = 0;
        // The tree's phrase count is not compared with the glossary when it is read, so a symbol
        // without a phrase shows up here. Without a glossary, texts made of byte symbols still
        // decode.
        const char* phrase = mGlossary ? mGlossary->GetPhrase(static_cast<uint16_t>(node - 256), length) : nullptr;
        // An empty phrase as the root of a tree without inner nodes would never end the text.
        if (phrase == nullptr || (length == 0 && mRoot <= mLastSymbol)) {
            malformed(__LINE__);
            return;
        }
        // The copy is cut to the room left in out before the overrun is reported, so nothing is
        // written past expanded.
        const uint32_t fits = length <= expanded - written ? length : expanded - written;
        std::memcpy(out + written, phrase, fits);
        written += fits;
        if (fits < length) {
            malformed(__LINE__);
            return;
        }
    }
}
