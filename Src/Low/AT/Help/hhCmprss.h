// zhhAttCompression: the code of a form set's compressed help texts.
//
// Attribute 8002 of the form-set template holds a code tree over bytes and
// the phrases of the form set's glossary (attributes 8007 and 8008): symbols
// 0-255 are bytes, 256 up to 255 + P glossary phrases, every number above an
// inner node, the last stored node the root. A stored text is a bit stream,
// most significant bit first, running on across symbols; only the expanded
// length ends it. The decoder checks every node, phrase and bit against what
// the attribute and the stored text hold.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/AT/HyperHlp/hhGloss.h"
#include "Src/Low/CT/BaseAttr/ctAtBase.h"

inline constexpr uint16_t khhCompressionAttribute = 8002;

class zhhAttCompression : public zctAttBase {
public:
    // Reads attribute 8002 of formSet and its glossary; the attribute layer's
    // error (202 when there is none) unchanged, 11315 for a damaged tree.
    zhhAttCompression(zpError& rError, zctFormSet* formSet);
    // From a block laid out like attribute 8002, with a glossary (null: none).
    zhhAttCompression(zpError& rError, const uint8_t* block, uint32_t size, std::unique_ptr<zhhGlossary> glossary);
    ~zhhAttCompression() override;

    uint32_t GetDictionaryID() const noexcept { return mDictionaryID; }
    uint16_t GetNodeCount() const noexcept { return static_cast<uint16_t>(mNodes.size()); }
    uint16_t GetPhraseCount() const noexcept { return mPhraseCount; }
    const zhhGlossary* GetGlossary() const noexcept { return mGlossary.get(); }

    // Writes exactly expanded bytes decoded from the storedSize bytes at stored.
    // 11315 when the bits run out first, a node or phrase is missing, or a
    // phrase would run past the expanded length (what fits is written).
    void Decode(zpError& rError, uint8_t* out, uint32_t expanded, const uint8_t* stored, uint32_t storedSize) const;

private:
    void ReadTree(zpError& rError, const uint8_t* block, uint32_t size);

    struct Node {
        uint16_t one;
        uint16_t zero;
    };
    uint32_t mDictionaryID = 0;
    std::vector<Node> mNodes;
    uint16_t mPhraseCount = 0;
    std::unique_ptr<zhhGlossary> mGlossary;
    uint32_t mLastSymbol = 255;
    uint32_t mRoot = 255;
};
