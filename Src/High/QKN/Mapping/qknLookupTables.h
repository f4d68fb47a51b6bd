// Look-up tables for the texts an employer's read asks for one after another.
//
// A read walks one mapping over every copy of a form before it takes the next
// mapping: the addresses and paths it looks up in turn differ only in their
// bracketed indexes, and the same copies come back in the same order for every
// mapping. One hashed table of every key of an employer is then touched at
// random all over, and at tens of thousands of copies each look-up waits for
// memory. ShapeTables keeps one table per key shape (the key with the text of
// each bracketed index left out), so the keys of the mapping at hand share a
// small table; KeptOrderTable remembers the order its keys were entered, so a
// pass that asks for them in that order finds each one beside the one before.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qkn {

// The hash of key with the text between each "[" and the next "]" left out (an unclosed
// "[" leaves out the rest): keys that are equal have the same shape.
size_t ShapeHash(std::string_view key) noexcept;

// A deque made on the first entry: the library's deque allocates its map and a first block
// when it is made, and most of a context's tables are made and dropped without an entry. Its
// elements stay in place as it grows, as a deque's do.
template <class T>
class DequeOnFirstEntry {
public:
    T& operator[](size_t at) noexcept { return (*items)[at]; }
    const T& operator[](size_t at) const noexcept { return (*items)[at]; }
    T& back() noexcept { return items->back(); }
    size_t size() const noexcept { return items ? items->size() : 0; }
    void clear() noexcept
    {
        if (items)
            items->clear();
    }
    template <class... Args>
    T& emplace_back(Args&&... args)
    {
        if (!items)
            items.emplace();
        return items->emplace_back(std::forward<Args>(args)...);
    }

private:
    std::optional<std::deque<T>> items;
};

// A hashed table of texts to values, flat: an open-addressed array of slots, each holding the
// low half of its key's hash beside the entry's place, over entries kept in a deque (which keeps
// them in place as it grows, so views of their texts stay valid until the entry is erased). A
// look-up reads one slot line and the entry it names, where a node-based table walks a chain of
// nodes scattered over memory. Key is std::string or std::string_view; iteration order is
// unspecified, as for std::unordered_map.
template <class Key, class Value>
class FlatTextTable {
public:
    using Entry = std::pair<Key, Value>;

    FlatTextTable() = default;
    FlatTextTable(const FlatTextTable& other) { CopyFrom(other); }
    // Not noexcept: moving the entries' deque may allocate.
    FlatTextTable(FlatTextTable&&) = default;
    FlatTextTable& operator=(const FlatTextTable& other)
    {
        if (this != &other) {
            clear();
            CopyFrom(other);
        }
        return *this;
    }
    FlatTextTable& operator=(FlatTextTable&&) = default;

    size_t size() const noexcept { return live; }
    void reserve(size_t count)
    {
        if (count * 4 > slots.size() * 3)
            Rehash(count);
    }
    void clear() noexcept
    {
        slots.clear();
        entries.clear();
        freeEntries.clear();
        live = 0;
    }

    Value* Find(std::string_view key) noexcept
    {
        const size_t at = SlotOf(key, Hash(key));
        return at == kNone ? nullptr : &entries[slots[at].entry - 1].second;
    }
    const Value* Find(std::string_view key) const noexcept
    {
        return const_cast<FlatTextTable*>(this)->Find(key);
    }
    bool Contains(std::string_view key) const noexcept { return Find(key) != nullptr; }
    // Find, looking first at the entry in the place after the one this found last: a caller
    // asking for the keys in the order they were entered finds each beside the one before,
    // without hashing it or reading a slot. An erased entry's key is empty, so a key that
    // matches there is live. It notes where it found: not for a table read by several threads.
    Value* FindInTurn(std::string_view key) noexcept
    {
        const size_t next = turn + 1;
        if (!key.empty() && next < entries.size() && std::string_view(entries[next].first) == key) {
            turn = next;
            return &entries[next].second;
        }
        const size_t at = SlotOf(key, Hash(key));
        if (at == kNone)
            return nullptr;
        turn = slots[at].entry - 1;
        return &entries[turn].second;
    }

    // Enters key with value unless key is there; the entry of key and whether it was made.
    template <class K, class V>
    std::pair<Entry*, bool> Emplace(K&& key, V&& value)
    {
        const size_t hash = Hash(std::string_view(key));
        if (const size_t at = SlotOf(std::string_view(key), hash); at != kNone)
            return {&entries[slots[at].entry - 1], false};
        reserve(live + 1);
        uint32_t place;
        if (!freeEntries.empty()) {
            place = freeEntries.back();
            freeEntries.pop_back();
            entries[place] = Entry(Key(std::forward<K>(key)), Value(std::forward<V>(value)));
        } else {
            place = static_cast<uint32_t>(entries.size());
            entries.emplace_back(Key(std::forward<K>(key)), Value(std::forward<V>(value)));
        }
        Place(static_cast<uint32_t>(hash), place + 1);
        ++live;
        return {&entries[place], true};
    }
    // Enters key with value, replacing the value of a key that is there.
    template <class K, class V>
    void Assign(K&& key, V&& value)
    {
        if (Value* there = Find(std::string_view(key)))
            *there = std::forward<V>(value);
        else
            Emplace(std::forward<K>(key), std::forward<V>(value));
    }
    bool Erase(std::string_view key)
    {
        size_t at = SlotOf(key, Hash(key));
        if (at == kNone)
            return false;
        const uint32_t place = slots[at].entry - 1;
        entries[place] = Entry();
        freeEntries.push_back(place);
        --live;
        // Shift the slots after it back, so no probe meets a hole before its key.
        const size_t mask = slots.size() - 1;
        for (size_t next = (at + 1) & mask; slots[next].entry != 0; next = (next + 1) & mask) {
            const size_t home = slots[next].tag & mask;
            if (((next - home) & mask) >= ((next - at) & mask)) {
                slots[at] = slots[next];
                at = next;
            }
        }
        slots[at] = Slot();
        return true;
    }
    // Every entry, in no particular order.
    template <class Visit>
    void ForEach(Visit&& visit) const
    {
        for (const Slot& slot : slots)
            if (slot.entry != 0)
                visit(entries[slot.entry - 1]);
    }
    // The same, each value open to change (its key is not).
    template <class Visit>
    void ForEach(Visit&& visit)
    {
        for (const Slot& slot : slots)
            if (slot.entry != 0)
                visit(entries[slot.entry - 1]);
    }
    // Every entry, in the order of the places they lie in (the order entered, where no entry
    // was erased since: an erased entry's place is taken by a later one).
    template <class Visit>
    void ForEachInPlace(Visit&& visit) const
    {
        std::vector<bool> free(entries.size(), false);
        for (const uint32_t place : freeEntries)
            free[place] = true;
        for (size_t place = 0; place < entries.size(); ++place)
            if (!free[place])
                visit(entries[place]);
    }

private:
    struct Slot {
        uint32_t tag = 0;   // the low half of the key's hash
        uint32_t entry = 0; // the entry's place + 1; 0 when free
    };
    static constexpr size_t kNone = ~size_t(0);

    static size_t Hash(std::string_view key) noexcept { return std::hash<std::string_view>()(key); }

    size_t SlotOf(std::string_view key, size_t hash) const noexcept
    {
        if (slots.empty())
            return kNone;
        const size_t mask = slots.size() - 1;
        const auto tag = static_cast<uint32_t>(hash);
        for (size_t at = tag & mask;; at = (at + 1) & mask) {
            const Slot& slot = slots[at];
            if (slot.entry == 0)
                return kNone;
            if (slot.tag == tag && std::string_view(entries[slot.entry - 1].first) == key)
                return at;
        }
    }
    void Place(uint32_t tag, uint32_t entry) noexcept
    {
        const size_t mask = slots.size() - 1;
        size_t at = tag & mask;
        while (slots[at].entry != 0)
            at = (at + 1) & mask;
        slots[at] = Slot{tag, entry};
    }
    void Rehash(size_t count)
    {
        size_t capacity = 16;
        while (capacity * 3 < count * 4)
            capacity *= 2;
        std::vector<Slot> old(capacity);
        old.swap(slots);
        for (const Slot& slot : old)
            if (slot.entry != 0)
                Place(slot.tag, slot.entry);
    }
    void CopyFrom(const FlatTextTable& other)
    {
        reserve(other.live);
        other.ForEach([this](const Entry& entry) { Emplace(entry.first, entry.second); });
    }

    std::vector<Slot> slots;
    DequeOnFirstEntry<Entry> entries;
    std::vector<uint32_t> freeEntries;
    size_t live = 0;
    size_t turn = ~size_t(0); // the place FindInTurn found last; none yet
};

// Places by a full hash, several to a hash: an open-addressed array of (hash, place) pairs, for
// a caller that keeps its records itself and compares them whole. Nothing is erased. Where a
// node-based multimap allocates a node per place and walks a chain to it, a look-up here reads
// the slots from the hash's home to the next free one, most often one line.
class FlatHashPlaces {
public:
    size_t size() const noexcept { return live; }
    void reserve(size_t count)
    {
        if (count * 4 > slots.size() * 3)
            Rehash(count);
    }
    // Calls visit(place) for each place entered with hash, in no particular order, until it
    // returns true; whether one did.
    template <class Visit>
    bool FindPlace(size_t hash, Visit&& visit) const
    {
        if (slots.empty())
            return false;
        const size_t mask = slots.size() - 1;
        for (size_t at = hash & mask; slots[at].place != kFree; at = (at + 1) & mask)
            if (slots[at].hash == hash && visit(slots[at].place))
                return true;
        return false;
    }
    void Insert(size_t hash, size_t place)
    {
        reserve(live + 1);
        Put(hash, place);
        ++live;
    }

private:
    static constexpr size_t kFree = ~size_t(0);
    struct Slot {
        size_t hash = 0;
        size_t place = kFree;
    };
    void Put(size_t hash, size_t place) noexcept
    {
        const size_t mask = slots.size() - 1;
        size_t at = hash & mask;
        while (slots[at].place != kFree)
            at = (at + 1) & mask;
        slots[at] = Slot{hash, place};
    }
    void Rehash(size_t count)
    {
        // Filled to three quarters at most, as FlatTextTable: a read's table of one shape holds
        // a slot for each copy, and at half it was twice the memory each read writes afresh.
        size_t capacity = 16;
        while (capacity * 3 < count * 4)
            capacity *= 2;
        std::vector<Slot> old(capacity);
        old.swap(slots);
        for (const Slot& slot : old)
            if (slot.place != kFree)
                Put(slot.hash, slot.place);
    }

    std::vector<Slot> slots;
    size_t live = 0;
};

// Tables of one type, one for each key shape. A key's entries live in the table of its shape,
// so finding a key asks only that table.
template <class Table>
class ShapeTables {
public:
    ShapeTables() = default;
    ShapeTables(const ShapeTables& other) : tables(other.tables) {}
    ShapeTables(ShapeTables&& other) noexcept : tables(std::move(other.tables)) { other.Forget(); }
    ShapeTables& operator=(const ShapeTables& other)
    {
        if (this != &other) {
            tables = other.tables;
            Forget();
        }
        return *this;
    }
    ShapeTables& operator=(ShapeTables&& other) noexcept
    {
        if (this != &other) {
            tables = std::move(other.tables);
            Forget();
            other.Forget();
        }
        return *this;
    }

    // The table of the shape, or null when nothing of that shape was entered.
    Table* Find(size_t shape) noexcept
    {
        if (last != nullptr && shape == lastShape)
            return last;
        const auto hit = tables.find(shape);
        if (hit == tables.end())
            return nullptr;
        lastShape = shape;
        return last = &hit->second;
    }
    // The table of the shape, made empty on first use.
    Table& For(size_t shape)
    {
        if (last != nullptr && shape == lastShape)
            return *last;
        const auto [at, made] = tables.try_emplace(shape);
        if (made) {
            // The fields of one form have as many copies each: a new shape's table starts at the
            // size of the largest, so that filling it rehashes nothing.
            size_t largest = 0;
            for (const auto& [other, table] : tables)
                largest = std::max(largest, table.size());
            at->second.reserve(largest);
        }
        lastShape = shape;
        return *(last = &at->second);
    }
    void Clear() noexcept
    {
        tables.clear();
        Forget();
    }
    // Every table, in no particular order.
    template <class Visit>
    void ForEach(Visit&& visit) const
    {
        for (const auto& [shape, table] : tables)
            visit(table);
    }
    template <class Visit>
    void ForEach(Visit&& visit)
    {
        for (auto& [shape, table] : tables)
            visit(table);
    }

private:
    void Forget() noexcept
    {
        last = nullptr;
        lastShape = 0;
    }

    // Nodes keep their place through a rehash, so the table last used stays at hand.
    std::unordered_map<size_t, Table> tables;
    size_t lastShape = 0;
    Table* last = nullptr;
};

// Keys to values, with the order the keys were entered. Find looks first at the key found
// last and at the one entered after it, then in the hashed index. The keys' texts are written
// one after another into a few large blocks, so that the keys a read asks for in turn lie side
// by side, where a string each would be a heap block of its own scattered among the read's others.
template <class Value>
class KeptOrderTable {
public:
    KeptOrderTable() = default;
    KeptOrderTable(const KeptOrderTable&) = delete;
    KeptOrderTable& operator=(const KeptOrderTable&) = delete;

    // The value entered for key, or null.
    const Value* Find(std::string_view key) noexcept
    {
        if (last < entries.size()) {
            if (entries[last].first == key)
                return &entries[last].second;
            if (last + 1 < entries.size() && entries[last + 1].first == key)
                return &entries[++last].second;
        }
        const size_t* hit = positions.Find(key);
        if (hit == nullptr)
            return nullptr;
        last = *hit;
        return &entries[last].second;
    }
    // Enters key with value; a key entered before keeps its first value.
    void Enter(std::string_view key, Value value)
    {
        if (const size_t* hit = positions.Find(key)) {
            last = *hit;
            return;
        }
        entries.emplace_back(Keep(key), std::move(value));
        last = entries.size() - 1;
        positions.Emplace(entries.back().first, last);
    }
    void Clear() noexcept
    {
        positions.clear();
        entries.clear();
        blocks.clear();
        longKeys.clear();
        used = capacity = 0;
        last = 0;
    }
    size_t Size() const noexcept { return entries.size(); }
    // The value entered n keys after the one found or entered last, or null: what a read
    // walking the keys in their order asks for n look-ups on (for asking the processor ahead).
    const Value* Ahead(size_t n) const noexcept
    {
        return last + n < entries.size() ? &entries[last + n].second : nullptr;
    }

private:
    static constexpr size_t kBlock = 64 * 1024;
    static constexpr size_t kFirstBlock = 512;
    // A copy of key that stays in place until Clear.
    std::string_view Keep(std::string_view key)
    {
        if (key.empty())
            return std::string_view();
        char* at;
        if (key.size() > kBlock / 4) {
            longKeys.push_back(std::make_unique_for_overwrite<char[]>(key.size()));
            at = longKeys.back().get();
        } else {
            if (key.size() > capacity - used) {
                // Blocks double from a small first one, so that a table of a few keys stays small.
                size_t size = std::min(kBlock, std::max(kFirstBlock, capacity * 2));
                while (size < key.size())
                    size *= 2;
                blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
                used = 0;
                capacity = size;
            }
            at = blocks.back().get() + used;
            used += key.size();
        }
        std::copy(key.begin(), key.end(), at);
        return std::string_view(at, key.size());
    }

    // A deque keeps its elements in place as it grows: the index's views stay valid.
    DequeOnFirstEntry<std::pair<std::string_view, Value>> entries;
    FlatTextTable<std::string_view, size_t> positions;
    std::vector<std::unique_ptr<char[]>> blocks;   // the last one is being filled
    std::vector<std::unique_ptr<char[]>> longKeys; // a block each
    size_t used = 0;     // characters of the last block taken
    size_t capacity = 0; // characters of the last block; 0 before the first
    size_t last = 0;
};

} // namespace qkn
