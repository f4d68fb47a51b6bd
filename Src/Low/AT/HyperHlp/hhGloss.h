// zhhGlossary: the phrase dictionary of a form set's help compression.
//
// The help decoder writes whole phrases for its phrase symbols; the phrases
// live in a packed table that every form set carries once, in two template
// attributes: 8007 (eight header words and one offset per slot) and 8008
// (the text: per phrase a length word, its bytes and a zero byte). Both are
// in the machine's byte order (least significant byte first). Loading checks
// every count, offset and length against the bytes present, so that a phrase
// handed out always lies inside the text.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zctFormSet;

// Attribute ids of the glossary.
inline constexpr uint16_t khhGlossaryHeaderAttribute = 8007;
inline constexpr uint16_t khhGlossaryTextAttribute = 8008;

class zhhGlossary : public zpBase {
public:
    static constexpr uint32_t kHeaderSize = 16;
    static constexpr uint16_t kMaxPhrases = 32767;

    zhhGlossary(uint16_t initialTextSize, uint16_t textGrowth, uint16_t initialOffsetCapacity, uint16_t offsetGrowth);
    ~zhhGlossary() override;
    zhhGlossary(const zhhGlossary&) = delete;
    zhhGlossary& operator=(const zhhGlossary&) = delete;

    // From attributes 8007 and 8008 of formSet; the attribute layer's error unchanged.
    void LoadFromAttributes(zpError& rError, zctFormSet* formSet);
    // From two blocks laid out like the attributes; swap: their words are byte-swapped.
    // 11315 for a block that does not hold what its header says.
    void LoadFromBuffers(zpError& rError, const uint8_t* header, uint32_t headerSize, const uint8_t* text,
                         uint32_t textSize, bool swap);

    // Phrase index and its length; null for an index at or beyond the phrase count.
    const char* GetPhrase(uint16_t index, uint16_t& length) const;
    // Appends a phrase; error 2 when the table is full (nothing then changes).
    void Add(zpError& rError, const char* text, uint16_t length);
    // Drops every phrase (capacities keep their values).
    void Clear();
    // Capacities down to what is used.
    void Compact();

    void Lock() noexcept { mReadLock = 1; }
    void Unlock() noexcept { mReadLock = 0; }
    void LockForLoad() noexcept { mLoadLock = 1; }
    void UnlockForLoad() noexcept { mLoadLock = 0; }
    bool IsLocked() const noexcept { return mReadLock != 0; }

    uint16_t GetPhraseCount() const noexcept { return mPhraseCount; }
    uint16_t GetTextCapacity() const noexcept { return mTextCapacity; }
    uint16_t GetTextUsed() const noexcept { return mTextUsed; }
    uint16_t GetOffsetCapacity() const noexcept { return mOffsetCapacity; }
    // The stored forms of the table, as attributes 8007 and 8008 hold them.
    std::vector<uint8_t> GetHeaderBlock() const;
    std::vector<uint8_t> GetTextBlock() const;

private:
    // Every phrase's offset and length inside the text; 11315 otherwise.
    bool CheckPhrases() const;

    std::vector<uint8_t> mText;
    uint16_t mTextCapacity = 0;
    uint16_t mTextUsed = 0;
    uint16_t mTextInitialSize;
    uint16_t mTextGrowth;
    std::vector<uint16_t> mOffsets;
    uint16_t mOffsetCapacity = 0;
    uint16_t mPhraseCount = 0;
    uint16_t mOffsetInitialCapacity;
    uint16_t mOffsetGrowth;
    uint8_t mReadLock = 0;
    uint8_t mLoadLock = 0;
};
