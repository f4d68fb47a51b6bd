// A prefix index of the mapping manager: MeF path or VKR address prefixes to the mappings entered there.
//
// Every key is entered with all its shorter prefixes, so that a look-up can
// collect the mappings of a node and of every node below it. The layout is
// flat on purpose: the key texts live in one pool, the nodes and the mapping
// entries in two arrays linked by position, and the hash table is an array of
// positions. A large form set's index is then a handful of blocks however many
// keys it has: built and freed in one go, and its look-ups touch few cache lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qkn {

class ConcreteMappingBase;

class MappingIndex {
public:
    using Mappings = std::vector<const ConcreteMappingBase*>;

    // Room for about that many keys, so that entering does not grow the arrays step by step.
    void Reserve(size_t keyCount);
    // Enters the mapping at the last of the chain text[0, ends[0]), text[0, ends[1]), ... (each a prefix of the
    // next, lengths not decreasing), making the missing keys below the longest one present. A mapping is entered
    // once per key; an empty chain enters nothing.
    // tag: the caller's number for the mapping (its place in a list of its own), given back by CollectTags.
    void Enter(std::string_view text, const std::vector<size_t>& ends, const ConcreteMappingBase* mapping,
               uint32_t tag = 0);

    bool Contains(std::string_view key) const { return Find(key) != kNone; }
    // The mappings of the key and of every key below it, each once, in entry order depth first.
    Mappings Collect(std::string_view key) const;
    // The tags of those mappings, each entry's once, in no particular order (a mapping entered at several keys
    // below gives its tag as often).
    std::vector<uint32_t> CollectTags(std::string_view key) const;

    // ---- for tests and tools
    size_t size() const { return nodes.size(); }
    bool empty() const { return nodes.empty(); }
    // In the order they were made.
    std::vector<std::string> Keys() const;
    // The mappings entered at exactly that key (none when the key is absent).
    Mappings MappingsAt(std::string_view key) const;
    // The keys one step longer, in the order they were made.
    std::vector<std::string> ChildrenAt(std::string_view key) const;

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    struct Node {
        uint32_t keyAt = 0;
        uint32_t keyLength = 0;
        uint32_t firstEntry = kNone;
        uint32_t lastEntry = kNone;
        uint32_t firstChild = kNone;
        uint32_t lastChild = kNone;
        uint32_t nextSibling = kNone;
    };
    struct Entry {
        const ConcreteMappingBase* mapping;
        uint32_t next;
        uint32_t tag;
    };

    static uint32_t Hash(std::string_view key);
    std::string_view KeyOf(const Node& node) const { return std::string_view(pool).substr(node.keyAt, node.keyLength); }
    uint32_t Find(std::string_view key) const;
    uint32_t Find(std::string_view key, uint32_t hash) const;
    uint32_t Make(std::string_view key, uint32_t hash, uint32_t parent);
    // Each node of the subtree once, depth first, children in the order they were made.
    template <class Visit>
    void Walk(uint32_t start, Visit visit) const;
    void Grow();

    std::string pool;
    std::vector<Node> nodes;
    std::vector<Entry> entries;
    // Open addressing: the key's hash in the upper half, its node's position + 1 in the lower (0: free).
    std::vector<uint64_t> slots;
};

} // namespace qkn
