// The whole of the help topics and the topic container kept in name order.

#include "Src/High/SS/Hlx_Help/hhMainTp.h"

#include <cctype>
#include <new>

#include "Src/High/SS/Hlx_Help/hhUtil.h"
#include "Src/Low/P/OSFS/osStream.h"

namespace {

// Keeps help topics with their sub-topics, moves them to and from a stream, and finds them by
// name. Searches are binary and share the order defined by Folded, so a container has to be in
// that order before it is searched. FindOrInsert keeps the order, while Append adds at the end and
// leaves it to the caller. Loading uses Append and thus depends on the stream holding sub-topics
// in the order Save wrote them.
const char kThisFile[] = "Src/High/SS/Hlx_Help/hhMainTp";

int Folded(char c)
{
    // isupper and tolower are undefined for negative values other than EOF, hence the unsigned
    // step. The result goes back to signed, so byte 200, if not an upper-case letter, becomes -56
    // and sorts even before the terminating NUL, which is 0.
    const unsigned char u = static_cast<unsigned char>(c);
    const unsigned char lowered = std::isupper(u) ? static_cast<unsigned char>(std::tolower(u)) : u;
    return static_cast<signed char>(lowered);
}

}  // namespace

// --- topics ---

void zhhTopic::Load(zpError& rError, zosStream& in)
{
    // The owner is not part of the stored data, so a loaded topic keeps whatever owner it had;
    // SetOwner or SetOwnerOfAll supplies it.
    if (rError.IsOK())
        rError = zhhReadString(in, mName);
    if (rError.IsOK())
        rError = zhhReadString(in, mHelpName);
}

void zhhTopic::Save(zpError& rError, zosStream& out) const
{
    if (rError.IsOK())
        rError = zhhWriteString(out, mName);
    if (rError.IsOK())
        rError = zhhWriteString(out, mHelpName);
}

void zhhMainTopic::Load(zpError& rError, zosStream& in)
{
    // Cleared even when rError already holds an error; without this, loading into a used topic
    // would add to its old sub-topics.
    mSubTopics.Clear();
    zhhTopic::Load(rError, in);
    unsigned short count = 0;
    if (rError.IsOK()) {
        in >> count;
        rError = in.GetStatus();
    }
    for (unsigned short i = 0; i < count && rError.IsOK(); ++i) {
        std::unique_ptr<zhhTopic> sub(new (std::nothrow) zhhSubTopic());
        if (!sub) {
            rError = zhhError(khhErrNoMemory, kThisFile, 402);
            return;
        }
        sub->Load(rError, in);
        // A sub-topic that failed to load is freed here, while those appended earlier stay.
        if (rError.IsOK())
            mSubTopics.Append(rError, std::move(sub));
    }
}

void zhhMainTopic::Save(zpError& rError, zosStream& out) const
{
    zhhTopic::Save(rError, out);
    if (rError.IsError())
        return;
    out << static_cast<unsigned short>(mSubTopics.GetCount());
    rError = out.GetStatus();
    for (uint16_t i = 0; i < mSubTopics.GetCount() && rError.IsOK(); ++i)
        mSubTopics.GetAt(i)->Save(rError, out);
}

// A new sub-topic has no owner until SetOwner or SetOwnerOfAll is called.
zhhSubTopic* zhhMainTopic::AddSubTopic(zpError& rError, const zpString& name, const zpString& helpName)
{
    if (rError.IsError())
        return nullptr;
    std::unique_ptr<zhhTopic> fresh(new (std::nothrow) zhhSubTopic(name, helpName));
    if (!fresh) {
        rError = 3;
        return nullptr;
    }
    // The cast holds because Load and AddSubTopic, which fill this container, put only zhhSubTopic
    // objects into it.
    return static_cast<zhhSubTopic*>(mSubTopics.FindOrInsert(rError, name, std::move(fresh)));
}

void zhhMainTopic::SetOwnerOfAll(zhhInformation* owner)
{
    SetOwner(owner);
    for (uint16_t i = 0; i < mSubTopics.GetCount(); ++i)
        mSubTopics.GetAt(i)->SetOwner(owner);
}

// --- the container ---

int zhhTopicContainer::CompareNames(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        const int x = Folded(*a), y = Folded(*b);
        if (x != y)
            return x < y ? -1 : 1;
        // Both characters are equal here, so a NUL in a means b ends too. Names of different
        // length differ at the shorter one's NUL.
        if (*a == 0)
            return 0;
    }
}

int zhhTopicContainer::CompareNamesN(const char* a, const char* b, uint32_t n)
{
    // A length of 0 would make all names equal, so at least one byte is compared.
    if (n == 0)
        n = 1;
    for (uint32_t i = 0; i < n; ++i, ++a, ++b) {
        const int x = Folded(*a), y = Folded(*b);
        if (x != y)
            return x < y ? -1 : 1;
        if (*a == 0)
            return 0;
    }
    return 0;
}

// Both bounds are inclusive, and high may lie past the end. Searching D among A, C, E from 0 to 2
// looks at C, then E, and returns 2 with found 0.
uint16_t zhhTopicContainer::Search(const zpString& name, uint16_t low, uint16_t high, uint16_t& found) const
{
    found = 0;
    size_t lo = low, hi = high < mTopics.size() ? size_t(high) + 1 : mTopics.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        const int c = CompareNames(mTopics[mid]->GetName().GetText(), name.GetText());
        if (c == 0) {
            found = 1;
            return static_cast<uint16_t>(mid);
        }
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return static_cast<uint16_t>(lo);
}

uint16_t zhhTopicContainer::FindNearest(const zpString& name) const
{
    if (mTopics.empty())
        return 0;
    uint16_t found = 0;
    const uint16_t at = Search(name, 0, static_cast<uint16_t>(mTopics.size() - 1), found);
    // A name after all others gets an insertion point one past the end, which is no valid index.
    return at < mTopics.size() ? at : static_cast<uint16_t>(mTopics.size() - 1);
}

uint16_t zhhTopicContainer::FindFirstWithPrefix(const zpString& text, uint32_t n) const
{
    if (mTopics.empty())
        return 0;
    size_t lo = 0, hi = mTopics.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        // Equal prefixes move hi down instead of ending the search, which leads to the first
        // match: E with n 1 among Add, Edit, Exit gives 1. The topic returned need not have the
        // prefix, so callers have to compare it themselves.
        if (CompareNamesN(mTopics[mid]->GetName().GetText(), text.GetText(), n) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return static_cast<uint16_t>(lo < mTopics.size() ? lo : mTopics.size() - 1);
}

// Takes over topic in any case: if the name exists or the call fails, topic is destroyed and must
// not be used again. The name passed should be the topic's own, because it alone decides the
// place.
zhhTopic* zhhTopicContainer::FindOrInsert(zpError& rError, const zpString& name, std::unique_ptr<zhhTopic> topic)
{
    if (rError.IsError())
        return nullptr;
    uint16_t found = 0;
    const uint16_t at = mTopics.empty() ? 0 : Search(name, 0, static_cast<uint16_t>(mTopics.size() - 1), found);
    if (found != 0)
        return mTopics[at].get();
    try {
        zhhTopic* raw = topic.get();
        mTopics.insert(mTopics.begin() + at, std::move(topic));
        return raw;
    } catch (const std::bad_alloc&) {
        rError = 3;
        return nullptr;
    }
}

void zhhTopicContainer::Append(zpError& rError, std::unique_ptr<zhhTopic> topic)
{
    if (rError.IsError())
        return;
    try {
        mTopics.push_back(std::move(topic));
    } catch (const std::bad_alloc&) {
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
    }
}
