// Help reached by name in a help subfile: the topic name map (8005: name,
// content list and element). Its names, like those of the topic tree, lie in
// a pool of NUL-terminated strings behind the entries; an offset or string
// that leaves the block is error 11315.
#pragma once

#include <cstdint>
#include <string>

#include "Src/Low/AT/Help/hhAtTagS.h"
#include "Src/Low/CT/BaseAttr/ctAtBase.h"

inline constexpr uint16_t khhNameMapAttribute = 8005;

// Entries of fixed width in front of a string pool.
class zhhAttPooledMap : public zctAttBase {
public:
    zpError Load() override;
    zpError Unload() override;
    // Reads a block in hand instead of the template's; 11315 when the entries do not fit.
    zpError Bind(const uint8_t* data, uint32_t size);
    uint16_t GetCount() const { return mCount; }

protected:
    zhhAttPooledMap(zctFormSet* formSet, uint16_t attributeId, uint16_t subfile, uint16_t entryWords);
    // Word w of entry n (n below the count).
    uint16_t EntryWord(uint16_t n, uint16_t w) const;
    // The pool string at offset; 11315 when it leaves the block unterminated.
    void PoolString(zpError& rError, uint16_t offset, std::string& out) const;
    zpError Range(uint16_t n, uint32_t line) const;

private:
    const uint8_t* mData = nullptr;
    uint32_t mSize = 0;
    uint32_t mPool = 0;
    uint16_t mCount = 0;
    uint16_t mEntryWords;
};

class zhhAttSubfileNameMap : public zhhAttPooledMap {
public:
    // One stored entry: where its name lies in the pool and where its text is.
    struct zhhAttNameMapEntry {
        uint16_t nameOffset = 0;
        uint16_t listId = 0;
        uint16_t element = 0;
        uint16_t fourth = 0;  // not used
    };

    zhhAttSubfileNameMap(zctFormSet* formSet, uint16_t subfile);
    // The stored words of entry n; all 0 beyond the count.
    zhhAttNameMapEntry GetEntryAt(uint16_t n) const
    {
        if (n >= GetCount())
            return {};
        return {EntryWord(n, 0), EntryWord(n, 1), EntryWord(n, 2), EntryWord(n, 3)};
    }
    // 5 beyond the count (outputs untouched).
    void GetEntry(zpError& rError, uint16_t n, std::string& name, uint16_t& listId, uint16_t& element,
                  uint16_t& fourth) const;
};
