// Related multi-copy inputs of a gist: the named fields of one copy
// (qkn::RelatedMultiCopyData), a list of copies by Id in the order they came
// (qkn::RelatedMultiCopyDataList) and its entries, each either one copy's
// fields or a nested list (qkn::RelatedMultiCopyDataListEntry).
//
// The calc engine builds them from the multi-copy values that enter a gist;
// a wrong shape is reported by the three exceptions below. Two structures are
// equal when they hold the same names and Ids with values equal under the
// value equality, whatever the order in which copies were added.
#pragma once

#include "Src/QKN/CalcEngine/src/Value.h"

#include <map>
#include <memory>
#include <vector>

namespace qkn {

// A field added twice to, or missing from, one copy's fields.
class InvalidMultiCopyStructure : public CalcException {
public:
    using CalcException::CalcException;
};

// An entry of the other kind than the gist expects.
class MismatchMultiCopyException : public CalcException {
public:
    using CalcException::CalcException;
};

// An Id added twice to, or missing from, a list of copies.
class RelatedMultiCopyDataListException : public CalcException {
public:
    using CalcException::CalcException;
};

// The comparison operators of a structure over its Equals, the other side by
// reference or by shared pointer (a null pointer is unequal); != follows.
template <typename T>
class EqualityThroughEquals {
public:
    friend bool operator==(const T& one, const T& other) { return one.Equals(other); }
    friend bool operator==(const T& one, const std::shared_ptr<T>& other)
    {
        return other != nullptr && one.Equals(*other);
    }
};

class RelatedMultiCopyData;
class RelatedMultiCopyDataList;
class RelatedMultiCopyDataListEntry;
using RelatedMultiCopyDataPtr = std::shared_ptr<RelatedMultiCopyData>;
using RelatedMultiCopyDataListPtr = std::shared_ptr<RelatedMultiCopyDataList>;
using RelatedMultiCopyDataListEntryPtr = std::shared_ptr<RelatedMultiCopyDataListEntry>;

class RelatedMultiCopyData : public EqualityThroughEquals<RelatedMultiCopyData> {
public:
    RelatedMultiCopyData() = default;

    // A name already present throws InvalidMultiCopyStructure and keeps the first value.
    void Add(const std::string& name, ValuePtr value);
    // A missing name throws InvalidMultiCopyStructure; names are case-sensitive.
    ValuePtr Get(const std::string& name) const;
    bool Contains(const std::string& name) const { return mFields.count(name) != 0; }
    size_t GetSize() const noexcept { return mFields.size(); }

    // The field in its kind; a value of another kind throws its conversion error.
    BooleanValue& GetBoolean(const std::string& name) const;
    DateValue& GetDate(const std::string& name) const;
    NumericValue& GetNumeric(const std::string& name) const;
    StringValue& GetString(const std::string& name) const;
    MultiCopyValue& GetMultiCopy(const std::string& name) const;

    bool Equals(const RelatedMultiCopyData& other) const;

private:
    std::map<std::string, ValuePtr> mFields;
};

class RelatedMultiCopyDataListEntry : public EqualityThroughEquals<RelatedMultiCopyDataListEntry> {
public:
    RelatedMultiCopyDataListEntry(const std::string& id, RelatedMultiCopyDataPtr data)
        : mId(id), mIsList(false), mData(std::move(data))
    {
    }
    RelatedMultiCopyDataListEntry(const std::string& id, RelatedMultiCopyDataListPtr list)
        : mId(id), mIsList(true), mList(std::move(list))
    {
    }

    std::string GetId() const { return mId; }
    bool IsData() const noexcept { return !mIsList; }
    bool IsList() const noexcept { return mIsList; }
    // The pointer of the entry's kind; the other kind throws MismatchMultiCopyException.
    RelatedMultiCopyDataPtr GetData() const;
    RelatedMultiCopyDataListPtr GetList() const;

    bool Equals(const RelatedMultiCopyDataListEntry& other) const;

private:
    std::string mId;
    bool mIsList;
    RelatedMultiCopyDataPtr mData;
    RelatedMultiCopyDataListPtr mList;
};

class RelatedMultiCopyDataList : public EqualityThroughEquals<RelatedMultiCopyDataList> {
public:
    using Entries = std::vector<RelatedMultiCopyDataListEntryPtr>;

    RelatedMultiCopyDataList() = default;

    // An Id already present throws RelatedMultiCopyDataListException and changes nothing.
    void Add(const std::string& id, RelatedMultiCopyDataListEntryPtr entry);
    // A missing Id throws RelatedMultiCopyDataListException.
    RelatedMultiCopyDataListEntryPtr Get(const std::string& id) const;
    bool Contains(const std::string& id) const { return mIndex.count(id) != 0; }
    size_t GetSize() const noexcept { return mEntries.size(); }
    // In the order the entries were added.
    Entries::const_iterator Begin() const noexcept { return mEntries.begin(); }
    Entries::const_iterator End() const noexcept { return mEntries.end(); }

    bool Equals(const RelatedMultiCopyDataList& other) const;

private:
    Entries mEntries;
    std::map<std::string, RelatedMultiCopyDataListEntryPtr> mIndex;
};

// One record per copy over column-wise multi-copy inputs, nested columns as
// nested lists; the shapes must agree (MultiCopyStructException).
RelatedMultiCopyDataList BuildRelatedMultiCopyDataList(const std::vector<MultiCopyValue>& columns,
                                                       const std::vector<std::string>& names);
// Merges one column into the list, level by level.
void AddToRelatedMultiCopyDataList(RelatedMultiCopyDataList& list, const std::map<std::string, ValuePtr>& copies,
                                   const std::string& name);
// Throws MultiCopyStructException unless every record, at any depth, has that many fields.
void CheckRelatedFieldCounts(const RelatedMultiCopyDataList& list, size_t fields);
// Every key at every depth is a UUID the UUID reader accepts (with or without dashes or braces).
bool AllKeysAreUuids(const MultiCopyValue& value);
// Every key at every depth is made of hexadecimal digits, dashes and braces alone, whatever its shape.
bool AllKeysAreUuidCharacters(const MultiCopyValue& value);
bool IsUuidText(const std::string& text);
// "A, B." for keys A and B; the empty text without copies.
std::string JoinMultiCopyKeys(const MultiCopyValue& value);

} // namespace qkn
