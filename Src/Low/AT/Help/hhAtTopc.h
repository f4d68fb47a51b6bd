// The topic tree of a help subfile (8006): topic, sub-topic and help name
// triples over the string pool of the name map's layout.
#pragma once

#include "Src/Low/AT/Help/hhAtName.h"

inline constexpr uint16_t khhTopicMapAttribute = 8006;

class zhhAttSubfileTopicMap : public zhhAttPooledMap {
public:
    // One stored entry: the pool offsets of its three names.
    struct zhhAttTopicMapEntry {
        uint16_t topicOffset = 0;
        uint16_t subTopicOffset = 0;
        uint16_t helpNameOffset = 0;
    };

    zhhAttSubfileTopicMap(zctFormSet* formSet, uint16_t subfile);
    // The stored words of entry n; all 0 beyond the count.
    zhhAttTopicMapEntry GetEntryAt(uint16_t n) const
    {
        if (n >= GetCount())
            return {};
        return {EntryWord(n, 0), EntryWord(n, 1), EntryWord(n, 2)};
    }
    // An empty sub-topic: the entry is a topic of its own.
    void GetEntry(zpError& rError, uint16_t n, std::string& topic, std::string& subTopic,
                  std::string& helpName) const;
};
