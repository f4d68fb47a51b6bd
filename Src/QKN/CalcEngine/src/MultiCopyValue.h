// qkn::MultiCopyValue: one value per copy of a repeating element (type code 4).
//
// Copies are keyed by a copy uuid, a logical key such as a month name, or a
// struct field name, and kept in byte order of the keys. A copy may itself be
// a multi-copy value. The control bits live on the copies: a setter sets every
// copy, a getter is true when any copy carries the bit.
#pragma once

#include "Src/QKN/CalcEngine/src/Value.h"

#include <map>
#include <utility>
#include <vector>

namespace qkn {

class MultiCopyValue : public Value {
public:
    using Copies = std::map<std::string, ValuePtr>;
    using Collection = std::vector<std::pair<std::string, ValuePtr>>;

    // Blank, no copies.
    MultiCopyValue() = default;
    // Shares the given copies; not blank, also when there are none.
    explicit MultiCopyValue(const Copies& copies);
    // Takes a clone of every copy.
    MultiCopyValue(const MultiCopyValue& other);
    MultiCopyValue& operator=(const MultiCopyValue&) = delete;
    ~MultiCopyValue() override;

    ValuePtr Clone() const override;
    // { "key" : "text", "key" : { ... } }
    std::string ToString() const override;
    // The same keys, and under each key two values equal under the value equality.
    bool Equals(const Value& other) const override;
    // Multi-copy values have no order: throws CalcException.
    bool Compare(const Value& other) const override;
    const MultiCopyValue& AsMultiCopy() const override { return *this; }
    MultiCopyValue& AsMultiCopy() override { return *this; }
    bool IsMultiCopy() const override { return true; }
    int32_t GetType() const override { return MULTICOPY_TYPE; }

    void SetCalculated(bool on) override;
    void SetDefaultAssigned(bool on) override;
    void SetDropAssigned(bool on) override;
    void SetOverridden(bool on) override;
    void SetEstimated(bool on) override;
    void SetError(bool on) override;
    bool IsCalculated() const override;
    bool IsDefaultAssigned() const override;
    bool IsDropAssigned() const override;
    bool IsOverridden() const override;
    bool IsEstimated() const override;
    bool HasError() const override;

    const Copies& GetCopies() const noexcept { return mCopies; }
    bool Contains(const std::string& key) const { return mCopies.count(key) != 0; }
    // Throws MultiCopyValueNotFoundException for a key without copy.
    ValuePtr GetValue(const std::string& key) const;
    bool TryGetValue(const std::string& key, ValuePtr& out) const;
    // A copy under a key that is present already leaves the present one in place.
    bool Insert(const std::string& key, ValuePtr value);
    std::vector<std::string> GetKeys() const;
    Collection GetCollection() const;
    // The same number of copies, every key of this one in the other.
    bool HasSameKeys(const MultiCopyValue& other) const;
    // The copy at a position in key order; 0 or less gives the first; past the
    // last throws MultiCopyValueNotFoundException.
    ValuePtr GetValueAt(int32_t index) const;
    // Walks nested copies; the last key addresses this, the outermost level.
    ValuePtr GetNestedValue(const std::vector<std::string>& keys) const;
    // The copies keyed "JANUARY" to "DECEMBER" in month order; another key throws CalcException.
    Collection GetCollectionInMonthOrder() const;
    // Sort types 0 (none) and 3 (alphabetical) give key order, 2 month order; others throw.
    Collection GetSortedCollection(int32_t sortType) const;
    // Each copy at the 1-based position that the sort order's number under its key gives.
    Collection GetSortedCollection(const MultiCopyValue& sortOrder) const;

private:
    template <typename Setter>
    void ForEachCopy(Setter setter);
    template <typename Getter>
    bool AnyCopy(Getter getter) const;

    Copies mCopies;
};

} // namespace qkn
