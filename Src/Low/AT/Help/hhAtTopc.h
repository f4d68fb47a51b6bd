// The topic tree of a help subfile (8006): topic, sub-topic and help name
// triples over the string pool of the name map's layout.
#pragma once

#include "Src/Low/AT/Help/hhAtName.h"

inline constexpr uint16_t khhTopicMapAttribute = 8006;

class zhhAttSubfileTopicMap : public zhhAttPooledMap {
public:
    zhhAttSubfileTopicMap(zctFormSet* formSet, uint16_t subfile);
    // An empty sub-topic: the entry is a topic of its own.
    void GetEntry(zpError& rError, uint16_t n, std::string& topic, std::string& subTopic,
                  std::string& helpName) const;
};
