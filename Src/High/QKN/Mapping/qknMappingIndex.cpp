// The mapping manager's prefix indexes: flat arrays and an open-addressed table of positions.
#include "Src/High/QKN/Mapping/qknMappingIndex.h"

#include <algorithm>
#include <unordered_set>

namespace qkn {

namespace {

// Below this many results a linear search drops the duplicates faster than a hash set.
constexpr size_t kLinearDedupLimit = 32;

// Compacts the list in place and keeps each mapping's first occurrence, so the order stays: A, B,
// A, C becomes A, B, C. The kept count never passes the read position, so no unread element is
// overwritten.
void DropLaterDuplicates(MappingIndex::Mappings& list)
{
    if (list.size() <= kLinearDedupLimit) {
        size_t kept = 0;
        for (size_t i = 0; i < list.size(); ++i)
            if (std::find(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(kept), list[i]) ==
                list.begin() + static_cast<std::ptrdiff_t>(kept))
                list[kept++] = list[i];
        list.resize(kept);
        return;
    }
    std::unordered_set<const ConcreteMappingBase*> seen;
    seen.reserve(list.size());
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (seen.insert(list[i]).second)
            list[kept++] = list[i];
    list.resize(kept);
}

} // namespace

uint32_t MappingIndex::Hash(std::string_view key)
{
    // FNV-1a: the keys are short path texts.
    uint32_t hash = 2166136261u;
    for (const char c : key) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

void MappingIndex::Reserve(size_t keyCount)
{
    nodes.reserve(keyCount);
    entries.reserve(keyCount);
    pool.reserve(keyCount * 16);
    // The capacity stays a power of two because probing wraps with a mask of capacity - 1. For 20
    // keys it goes 16, 32, 64 and stops at the first value not below 40, which leaves the table at
    // most half full.
    size_t capacity = 16;
    while (capacity < keyCount * 2)
        capacity *= 2;
    // The table only grows; a smaller request leaves the slots as they are.
    if (capacity > slots.size()) {
        std::vector<uint64_t> old;
        old.swap(slots);
        slots.assign(capacity, 0);
        const size_t mask = capacity - 1;
        for (const uint64_t slot : old)
            if (slot != 0) {
                // The full hash is kept in the slot, so moving an entry needs neither its key text
                // nor a new hash.
                size_t at = static_cast<size_t>(slot >> 32) & mask;
                while (slots[at] != 0)
                    at = (at + 1) & mask;
                slots[at] = slot;
            }
    }
}

// The floor of 8 gives an empty index its first 16 slots. After that the request doubles with the
// nodes, so 8 nodes lead to 32 slots.
void MappingIndex::Grow() { Reserve(std::max<size_t>(nodes.size() * 2, 8)); }

uint32_t MappingIndex::Find(std::string_view key) const { return Find(key, Hash(key)); }

// Linear probing that ends at the key or at the first free slot. Make keeps at least half of the
// slots free, so the loop terminates.
uint32_t MappingIndex::Find(std::string_view key, uint32_t hash) const
{
    if (slots.empty())
        return kNone;
    const size_t mask = slots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const uint64_t slot = slots[at];
        if (slot == 0)
            return kNone;
        // The hash is compared first so that key text is read only for a likely hit; equal hashes
        // of different keys go on to the next slot.
        if (static_cast<uint32_t>(slot >> 32) == hash) {
            const uint32_t node = static_cast<uint32_t>(slot) - 1;
            if (KeyOf(nodes[node]) == key)
                return node;
        }
    }
}

// Appends a node without looking for the key, so the caller must have found it absent. The parent
// must already exist, or be kNone for a root.
uint32_t MappingIndex::Make(std::string_view key, uint32_t hash, uint32_t parent)
{
    // This comes before the probe because growing moves the slots. With 16 slots the ninth node
    // gives 18 > 16 and doubles the table.
    if ((nodes.size() + 1) * 2 > slots.size())
        Grow();
    const auto position = static_cast<uint32_t>(nodes.size());
    Node node;
    node.keyAt = static_cast<uint32_t>(pool.size());
    node.keyLength = static_cast<uint32_t>(key.size());
    pool.append(key);
    nodes.push_back(node);
    const size_t mask = slots.size() - 1;
    size_t at = hash & mask;
    while (slots[at] != 0)
        at = (at + 1) & mask;
    // The stored position is one higher than the real one, so a slot for node 0 with hash 0 still
    // differs from a free slot.
    slots[at] = (static_cast<uint64_t>(hash) << 32) | (position + 1);
    if (parent != kNone) {
        // The reference is taken after the push_back above, which may have moved the nodes.
        Node& up = nodes[parent];
        if (up.lastChild == kNone)
            up.firstChild = position;
        else
            nodes[up.lastChild].nextSibling = position;
        up.lastChild = position;
    }
    return position;
}

// Finds the longest prefix already present, makes the longer ones below it, then links the mapping
// to the last node only; the shorter prefixes reach it through Walk.
void MappingIndex::Enter(std::string_view text, const std::vector<size_t>& ends, const ConcreteMappingBase* mapping,
                         uint32_t tag)
{
    if (ends.empty())
        return;
    // A key is made with all its prefixes: the walk down starts below the longest one there.
    size_t first = ends.size();
    uint32_t node = kNone;
    // With ends 2, 5, 9 and the prefix of length 5 present, first stops at 2 and only the key of
    // length 9 is made. If the whole key is there, the next loop does nothing.
    while (first > 0) {
        node = Find(text.substr(0, ends[first - 1]));
        if (node != kNone)
            break;
        --first;
    }
    for (size_t i = first; i < ends.size(); ++i) {
        const std::string_view key = text.substr(0, ends[i]);
        const uint32_t hash = Hash(key);
        // Looked up again because equal lengths may follow each other in the chain: for ends 4, 4
        // the second round finds the node just made instead of making it its own child.
        const uint32_t found = Find(key, hash);
        node = found != kNone ? found : Make(key, hash, node);
    }
    // Once per key: the last entry is the usual repeat, so it is looked at first.
    Node& at = nodes[node];
    // A repeated mapping leaves the list alone, so the tag of its first entry at this key stays.
    if (at.lastEntry != kNone && entries[at.lastEntry].mapping == mapping)
        return;
    for (uint32_t e = at.firstEntry; e != kNone; e = entries[e].next)
        if (entries[e].mapping == mapping)
            return;
    const auto position = static_cast<uint32_t>(entries.size());
    entries.push_back(Entry{mapping, kNone, tag});
    if (at.lastEntry == kNone)
        at.firstEntry = position;
    else
        entries[at.lastEntry].next = position;
    at.lastEntry = position;
}

template <class Visit>
void MappingIndex::Walk(uint32_t start, Visit visit) const
{
    // An explicit stack takes the place of recursion, so the depth of the paths does not load the
    // call stack.
    std::vector<uint32_t> pending{start};
    while (!pending.empty()) {
        const uint32_t at = pending.back();
        pending.pop_back();
        const Node& node = nodes[at];
        visit(node);
        const size_t mark = pending.size();
        for (uint32_t child = node.firstChild; child != kNone; child = nodes[child].nextSibling)
            pending.push_back(child);
        // The stack gives back its last element first, so the newly pushed children are reversed
        // to be visited in the order they were made.
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(mark), pending.end());
    }
}

MappingIndex::Mappings MappingIndex::Collect(std::string_view key) const
{
    Mappings out;
    const uint32_t start = Find(key);
    if (start == kNone)
        return out;
    // A node's own mappings before its children's.
    size_t visited = 0;
    Walk(start, [&](const Node& node) {
        for (uint32_t e = node.firstEntry; e != kNone; e = entries[e].next)
            out.push_back(entries[e].mapping);
        ++visited;
    });
    // Only a walk over more than one node can meet a mapping twice.
    if (visited > 1)
        DropLaterDuplicates(out);
    return out;
}

std::vector<uint32_t> MappingIndex::CollectTags(std::string_view key) const
{
    std::vector<uint32_t> out;
    const uint32_t start = Find(key);
    if (start != kNone)
        Walk(start, [&](const Node& node) {
            for (uint32_t e = node.firstEntry; e != kNone; e = entries[e].next)
                out.push_back(entries[e].tag);
        });
    return out;
}

std::vector<std::string> MappingIndex::Keys() const
{
    std::vector<std::string> out;
    out.reserve(nodes.size());
    for (const Node& node : nodes)
        out.emplace_back(KeyOf(node));
    return out;
}

MappingIndex::Mappings MappingIndex::MappingsAt(std::string_view key) const
{
    Mappings out;
    const uint32_t at = Find(key);
    if (at != kNone)
        for (uint32_t e = nodes[at].firstEntry; e != kNone; e = entries[e].next)
            out.push_back(entries[e].mapping);
    return out;
}

std::vector<std::string> MappingIndex::ChildrenAt(std::string_view key) const
{
    std::vector<std::string> out;
    const uint32_t at = Find(key);
    if (at != kNone)
        for (uint32_t child = nodes[at].firstChild; child != kNone; child = nodes[child].nextSibling)
            out.emplace_back(KeyOf(nodes[child]));
    return out;
}

} // namespace qkn
