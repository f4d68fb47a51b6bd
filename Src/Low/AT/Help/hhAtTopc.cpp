// The whole of zhhAttSubfileTopicMap: the topic tree's triples.

#include "Src/Low/AT/Help/hhAtTopc.h"

#include "Src/Low/P/Primary/pErrMake.h"

namespace {

// Reads name triples by entry number: each entry holds three pool offsets, and the base class
// turns them into strings once the number has been checked.
const char kThisFile[] = "Src/Low/AT/Help/hhAtTopc";

}  // namespace

zhhAttSubfileTopicMap::zhhAttSubfileTopicMap(zctFormSet* formSet, uint16_t subfile)
    : zhhAttPooledMap(formSet, khhTopicMapAttribute, subfile, 3)
{
}

void zhhAttSubfileTopicMap::GetEntry(zpError& rError, uint16_t n, std::string& topic, std::string& subTopic,
                                     std::string& helpName) const
{
    if (rError.IsError())
        return;
    rError = zpError(0);
    // GetEntryAt answers zeros beyond the count, which PoolString would take for real offsets, so
    // the range is checked first.
    if (n >= GetCount()) {
        rError = zpRaisedError(5, kThisFile, 175, false);
        return;
    }
    const zhhAttTopicMapEntry entry = GetEntryAt(n);
    PoolString(rError, entry.topicOffset, topic);
    PoolString(rError, entry.subTopicOffset, subTopic);
    PoolString(rError, entry.helpNameOffset, helpName);
}
