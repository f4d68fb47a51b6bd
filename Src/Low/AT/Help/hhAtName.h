// Help reached by name in a help subfile: the topic name map (8005: name,
// content list and element), the topic tree (8006: topic, sub-topic and help
// name triples) and the named FAQ lists (8011, names matched without regard
// to case, the first match winning). Names of 8005 and 8006 lie in a pool of
// NUL-terminated strings behind the entries; an offset or string that leaves
// the block is error 11315.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/Low/AT/Help/hhAtFAQs.h"
#include "Src/Low/CT/BaseAttr/ctAtBase.h"

inline constexpr uint16_t khhNameMapAttribute = 8005;
inline constexpr uint16_t khhTopicMapAttribute = 8006;
inline constexpr uint16_t khhFAQMapAttribute = 8011;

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
    zhhAttSubfileNameMap(zctFormSet* formSet, uint16_t subfile);
    // 5 beyond the count (outputs untouched).
    void GetEntry(zpError& rError, uint16_t n, std::string& name, uint16_t& listId, uint16_t& element,
                  uint16_t& fourth) const;
};

class zhhAttSubfileTopicMap : public zhhAttPooledMap {
public:
    zhhAttSubfileTopicMap(zctFormSet* formSet, uint16_t subfile);
    // An empty sub-topic: the entry is a topic of its own.
    void GetEntry(zpError& rError, uint16_t n, std::string& topic, std::string& subTopic,
                  std::string& helpName) const;
};

class zhhAttSubfileFAQMap : public zctAttBase {
public:
    zhhAttSubfileFAQMap(zctFormSet* formSet, uint16_t subfile);
    zpError Load() override;
    zpError Unload() override;
    zpError Bind(const uint8_t* data, uint32_t size);
    uint16_t GetCount() const { return static_cast<uint16_t>(mNames.size()); }
    // Empty beyond the count.
    std::string GetName(uint16_t n) const { return n < mNames.size() ? mNames[n] : std::string(); }
    // The list of the first name equal to name without regard to case; null
    // when none (or a damaged block: rError 11315).
    std::unique_ptr<zhhAttFAQList> GetFAQList(zpError& rError, const std::string& name) const;
    static int CompareNames(const std::string& a, const std::string& b);
    static int CompareFAQListTitles(const zhhAttFAQList& a, const zhhAttFAQList& b);

private:
    const uint8_t* mData = nullptr;
    uint32_t mSize = 0;
    uint32_t mFirstList = 0;
    std::vector<std::string> mNames;
};
