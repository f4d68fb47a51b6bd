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
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace qkn {

// The hash of key with the text between each "[" and the next "]" left out (an unclosed
// "[" leaves out the rest): keys that are equal have the same shape.
size_t ShapeHash(std::string_view key) noexcept;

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
// last and at the one entered after it, then in the hashed index.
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
        const auto hit = positions.find(key);
        if (hit == positions.end())
            return nullptr;
        last = hit->second;
        return &entries[last].second;
    }
    // Enters key with value; a key entered before keeps its first value.
    void Enter(std::string key, Value value)
    {
        if (const auto hit = positions.find(key); hit != positions.end()) {
            last = hit->second;
            return;
        }
        entries.emplace_back(std::move(key), std::move(value));
        last = entries.size() - 1;
        positions.emplace(std::string_view(entries.back().first), last);
    }
    void Clear() noexcept
    {
        positions.clear();
        entries.clear();
        last = 0;
    }
    size_t Size() const noexcept { return entries.size(); }

private:
    // A deque keeps its elements in place as it grows: the index's views stay valid.
    std::deque<std::pair<std::string, Value>> entries;
    std::unordered_map<std::string_view, size_t> positions;
    size_t last = 0;
};

} // namespace qkn
