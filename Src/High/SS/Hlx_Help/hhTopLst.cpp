// The whole of zhhTopicList: the two-level topic index, merged, loaded and saved.

#include "Src/High/SS/Hlx_Help/hhTopLst.h"

#include <new>
#include <string>

#include "Src/High/SS/Hlx_Help/hhUtil.h"
#include "Src/Low/AT/Help/hhAtTopc.h"
#include "Src/Low/P/OSFS/osStream.h"

namespace {
// Keeps main topics with their sub-topics in one container, filled from a subfile's topic map,
// from another list or from a stream. AddFromSubfile and Merge both go through FindOrAddTopic, so
// a topic that turns up twice collects its sub-topics under one entry. Load appends in stored
// order instead, and Save writes the same layout: a 16-bit count, then the topics one after
// another.
const char kThisFile[] = "Src/High/SS/Hlx_Help/hhTopLst";
}  // namespace

zhhMainTopic* zhhTopicList::FindOrAddTopic(zpError& rError, const zpString& name, const zpString& helpName)
{
    if (rError.IsError())
        return nullptr;
    std::unique_ptr<zhhTopic> fresh(new (std::nothrow) zhhMainTopic(name, helpName));
    if (!fresh) {
        rError = 3;
        return nullptr;
    }
    // The new topic is made before the look-up, and its ownership passes to the container. The
    // cast holds because this method and Load put only zhhMainTopic objects into mTopics.
    return static_cast<zhhMainTopic*>(mTopics.FindOrInsert(rError, name, std::move(fresh)));
}

void zhhTopicList::AddFromSubfile(zpError& rError, zctFormSet* formSet, uint16_t subfile)
{
    if (rError.IsError())
        return;
    zhhAttSubfileTopicMap map(formSet, subfile);
    rError = map.Load();
    // Code 202 means that the subfile has no topic map, which is normal, so the error is cleared.
    // Other errors stay in rError and keep the loop from starting.
    if (rError.GetCode() == 202) {
        rError = 0;
        return;
    }
    for (uint16_t i = 0; i < map.GetCount() && rError.IsOK(); ++i) {
        std::string topic, sub, help;
        map.GetEntry(rError, i, topic, sub, help);
        // Leaving by break, not return, lets control reach the Unload below.
        if (rError.IsError())
            break;
        // A row without a sub-topic name describes the main topic itself. Otherwise the help name
        // belongs to the sub-topic, and a main topic that has to be made for it gets an empty one.
        if (sub.empty()) {
            FindOrAddTopic(rError, zpString(topic), zpString(help));
        } else if (zhhMainTopic* main = FindOrAddTopic(rError, zpString(topic), zpString())) {
            main->AddSubTopic(rError, zpString(sub), zpString(help));
        }
    }
    if (map.IsLoaded())
        map.Unload();
}

void zhhTopicList::Merge(zpError& rError, const zhhTopicList& other)
{
    for (uint16_t i = 0; i < other.GetCount() && rError.IsOK(); ++i) {
        const zhhMainTopic* theirs = other.GetAt(i);
        zhhMainTopic* mine = FindOrAddTopic(rError, theirs->GetName(), theirs->GetHelpName());
        if (mine == nullptr)
            break;
        // Topics keep the owner they had in the other list, since the owner is the object asked
        // for their help text. Calling SetOwner on this list after a merge would give all topics
        // one owner again, so it belongs before.
        mine->SetOwner(theirs->GetOwner());
        for (uint16_t s = 0; s < theirs->GetSubTopicCount() && rError.IsOK(); ++s) {
            const zhhSubTopic* sub = theirs->GetSubTopic(s);
            if (zhhSubTopic* added = mine->AddSubTopic(rError, sub->GetName(), sub->GetHelpName()))
                added->SetOwner(sub->GetOwner());
        }
    }
}

void zhhTopicList::SetOwner(zhhInformation* owner)
{
    for (uint16_t i = 0; i < GetCount(); ++i)
        GetAt(i)->SetOwnerOfAll(owner);
}

void zhhTopicList::Load(zpError& rError, zosStream& in)
{
    if (rError.IsError())
        return;
    // The list is emptied before reading, so after an error it holds only the topics that were
    // read whole before it.
    mTopics.Clear();
    unsigned short count = 0;
    in >> count;
    rError = in.GetStatus();
    for (unsigned short i = 0; i < count && rError.IsOK(); ++i) {
        std::unique_ptr<zhhTopic> topic(new (std::nothrow) zhhMainTopic());
        if (!topic) {
            rError = zhhError(khhErrNoMemory, kThisFile, 222);
            return;
        }
        topic->Load(rError, in);
        // Append does no look-up by name: the topics keep the order in which Save wrote them.
        if (rError.IsOK())
            mTopics.Append(rError, std::move(topic));
    }
}

void zhhTopicList::Save(zpError& rError, zosStream& out) const
{
    if (rError.IsError())
        return;
    out << static_cast<unsigned short>(GetCount());
    rError = out.GetStatus();
    for (uint16_t i = 0; i < GetCount() && rError.IsOK(); ++i)
        GetAt(i)->Save(rError, out);
}
