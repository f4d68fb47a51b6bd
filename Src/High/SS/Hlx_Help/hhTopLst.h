// zhhTopicList: the two-level topic index of a form set's help, in name order.
//
// Built from the topic maps of the subfiles when the help cache file is
// built, stored in its topic-list section (counts and short strings), read
// back for the viewer, given its owner and merged with the list of a
// referenced form set.
#pragma once

#include <cstdint>

#include "Src/High/SS/Hlx_Help/hhMainTp.h"

class zctFormSet;

class zhhTopicList : public zpBase {
public:
    // The topic of name (help name unchanged), or a new one at its place.
    zhhMainTopic* FindOrAddTopic(zpError& rError, const zpString& name, const zpString& helpName);
    // The topic tree (8006) of one subfile; a subfile without one adds nothing.
    void AddFromSubfile(zpError& rError, zctFormSet* formSet, uint16_t subfile);
    // Other's topics and sub-topics that this list lacks; found ones take other's owners.
    void Merge(zpError& rError, const zhhTopicList& other);
    void SetOwner(zhhInformation* owner);

    uint16_t GetCount() const noexcept { return mTopics.GetCount(); }
    zhhMainTopic* GetAt(uint16_t n) const { return static_cast<zhhMainTopic*>(mTopics.GetAt(n)); }
    uint16_t FindNearest(const zpString& name) const { return mTopics.FindNearest(name); }
    uint16_t FindFirstWithPrefix(const zpString& text, uint32_t n) const { return mTopics.FindFirstWithPrefix(text, n); }
    void Clear() { mTopics.Clear(); }

    void Load(zpError& rError, zosStream& in);
    void Save(zpError& rError, zosStream& out) const;

private:
    zhhTopicContainer mTopics;
};
