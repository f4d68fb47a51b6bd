// The whole of the related multi-copy data, entries and lists, built and checked.

#include "Src/QKN/CalcEngine/src/RelatedMultiCopy.h"

#include <cctype>

#include "Src/QKN/CalcEngine/src/BooleanValue.h"
#include "Src/QKN/CalcEngine/src/DateValue.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/StringValue.h"
#include "System/src/URI.h"

namespace qkn {

void RelatedMultiCopyData::Add(const std::string& name, ValuePtr value)
{
    // emplace leaves an existing entry alone and reports false, which keeps the first value. A
    // null value is accepted here; it shows up only when a typed getter or Equals meets it.
    if (!mFields.emplace(name, std::move(value)).second)
        throw InvalidMultiCopyStructure("The field " + name + " already exists in the RelatedMultiCopyData.");
}

ValuePtr RelatedMultiCopyData::Get(const std::string& name) const
{
    // A missing name throws, but a stored null comes back as a null pointer, so the caller still
    // has to test the result.
    const auto found = mFields.find(name);
    if (found == mFields.end())
        throw InvalidMultiCopyStructure("The field " + name + " was not found in the RelatedMultiCopyData.");
    return found->second;
}

namespace {

// A stored null value converts to nothing: the same refusal as another kind.
Value& Stored(const ValuePtr& value, const char* kind)
{
    // Tested before the dereference, because the As conversions are called on the value itself and
    // cannot be reached through a null pointer.
    if (value == nullptr)
        ThrowWrongValueType(kind);
    return *value;
}

} // namespace

// The pointer from Get lives only until the return statement ends. The caller's reference, here
// and in the getters below, relies on this structure or another owner still holding the value.
BooleanValue& RelatedMultiCopyData::GetBoolean(const std::string& name) const
{
    return Stored(Get(name), "BooleanValue").AsBoolean();
}

DateValue& RelatedMultiCopyData::GetDate(const std::string& name) const
{
    return Stored(Get(name), "DateValue").AsDate();
}

NumericValue& RelatedMultiCopyData::GetNumeric(const std::string& name) const
{
    return Stored(Get(name), "NumericValue").AsNumeric();
}

StringValue& RelatedMultiCopyData::GetString(const std::string& name) const
{
    return Stored(Get(name), "StringValue").AsString();
}

MultiCopyValue& RelatedMultiCopyData::GetMultiCopy(const std::string& name) const
{
    return Stored(Get(name), "MultiCopyValue").AsMultiCopy();
}

bool RelatedMultiCopyData::Equals(const RelatedMultiCopyData& other) const
{
    // Names are unique within each map, so with equal sizes a one-way lookup is enough. {A, B}
    // against {A} ends here; {A, B} against {A, C} ends when B is not found.
    if (mFields.size() != other.mFields.size())
        return false;
    for (const auto& [name, value] : mFields) {
        const auto theirs = other.mFields.find(name);
        if (theirs == other.mFields.end())
            return false;
        // The value equality of the value base: kinds, then blank states, then content.
        if (theirs->second == nullptr || !(*theirs->second == value))
            return false;
    }
    return true;
}

RelatedMultiCopyDataPtr RelatedMultiCopyDataListEntry::GetData() const
{
    // The flag decides, not the pointer: the constructor chosen by the caller fixed the kind, and
    // an entry built with a null pointer of the right kind returns that null.
    if (mIsList)
        throw MismatchMultiCopyException("The input MultiCopy does not match the expected format for the Gist. "
                                         "A RelatedMultiCopyData was expected where a RelatedMultiCopyDataList is "
                                         "present.");
    return mData;
}

RelatedMultiCopyDataListPtr RelatedMultiCopyDataListEntry::GetList() const
{
    if (!mIsList)
        throw MismatchMultiCopyException("The input MultiCopy does not match the expected format for the Gist. "
                                         "A RelatedMultiCopyDataList was expected where a RelatedMultiCopyData is "
                                         "present.");
    return mList;
}

bool RelatedMultiCopyDataListEntry::Equals(const RelatedMultiCopyDataListEntry& other) const
{
    // Id and kind must agree before any content is looked at, so the pointer compared below is the
    // one this kind uses.
    if (mId != other.mId || mIsList != other.mIsList)
        return false;
    // The same pointer, or null on both sides, is equal at once. Otherwise both must be set and
    // the contents are compared, which recurses through nested lists.
    if (mIsList)
        return mList == other.mList || (mList != nullptr && other.mList != nullptr && *mList == *other.mList);
    return mData == other.mData || (mData != nullptr && other.mData != nullptr && *mData == *other.mData);
}

void RelatedMultiCopyDataList::Add(const std::string& id, RelatedMultiCopyDataListEntryPtr entry)
{
    // Checked before either container changes, so the vector and the index always hold the same
    // entries. The id given here becomes the index key while Equals searches by the entry's own
    // GetId, so callers must pass the same Id in both places.
    if (mIndex.count(id) != 0)
        throw RelatedMultiCopyDataListException("The Id " + id + " already exists in the RelatedMultiCopyDataList.");
    mIndex.emplace(id, entry);
    mEntries.push_back(std::move(entry));
}

RelatedMultiCopyDataListEntryPtr RelatedMultiCopyDataList::Get(const std::string& id) const
{
    const auto found = mIndex.find(id);
    if (found == mIndex.end())
        throw RelatedMultiCopyDataListException("Cannot find the Id " + id + " in the RelatedMultiCopyDataList.");
    // The entry is shared, not copied: a field added through the returned pointer appears in this
    // list, which is how the column merge fills its records.
    return found->second;
}

bool RelatedMultiCopyDataList::Equals(const RelatedMultiCopyDataList& other) const
{
    if (mEntries.size() != other.mEntries.size())
        return false;
    // Walks this side in its order but finds the partner through the other side's index, so the
    // order of adding does not affect the result.
    for (const RelatedMultiCopyDataListEntryPtr& entry : mEntries) {
        if (entry == nullptr)
            return false;
        const auto theirs = other.mIndex.find(entry->GetId());
        if (theirs == other.mIndex.end() || theirs->second == nullptr || *entry != *theirs->second)
            return false;
    }
    return true;
}

RelatedMultiCopyDataList BuildRelatedMultiCopyDataList(const std::vector<MultiCopyValue>& columns,
                                                       const std::vector<std::string>& names)
{
    // Names pair with columns by position. Columns {A: 1, B: 2} and {A: 3, B: 4} named X and Y
    // become the records A {X: 1, Y: 3} and B {X: 2, Y: 4}. No columns and no names give an empty
    // list.
    if (columns.size() != names.size())
        throw MultiCopyStructException(
            "The input number of MultiCopy primitive collections does not match the number of column names.");
    RelatedMultiCopyDataList list;
    for (size_t i = 0; i < columns.size(); ++i)
        AddToRelatedMultiCopyDataList(list, columns[i].GetCopies(), names[i]);
    // Run only after all columns are merged, since records are incomplete until then. Add refuses
    // a repeated name, so a full count means every column supplied the record: if Y lacked B
    // above, B would hold one field instead of two and throw.
    CheckRelatedFieldCounts(list, names.size());
    return list;
}

void AddToRelatedMultiCopyDataList(RelatedMultiCopyDataList& list, const std::map<std::string, ValuePtr>& copies,
                                   const std::string& name)
{
    for (const auto& [id, value] : copies) {
        // A null copy counts as a plain field, not as a nested list.
        const bool nested = value != nullptr && value->IsMultiCopy();
        // The first column that brings an Id creates its entry and so fixes whether it is a record
        // or a nested list; it also fixes the entry's place in the list.
        if (!list.Contains(id)) {
            if (nested)
                list.Add(id, std::make_shared<RelatedMultiCopyDataListEntry>(
                                 id, std::make_shared<RelatedMultiCopyDataList>()));
            else
                list.Add(id,
                         std::make_shared<RelatedMultiCopyDataListEntry>(id, std::make_shared<RelatedMultiCopyData>()));
        }
        // The entry may stem from an earlier column, so its kind is compared before use; this also
        // keeps GetList and GetData below from throwing their own mismatch. A throw leaves the
        // columns merged so far in the list.
        const RelatedMultiCopyDataListEntryPtr entry = list.Get(id);
        if (nested != entry->IsList())
            throw MultiCopyStructException("Mismatch between structure of related multicopy values.");
        // The column name travels down unchanged and becomes a field name only at the innermost
        // record.
        if (nested)
            AddToRelatedMultiCopyDataList(*entry->GetList(), value->AsMultiCopy().GetCopies(), name);
        else
            entry->GetData()->Add(name, value);
    }
}

void CheckRelatedFieldCounts(const RelatedMultiCopyDataList& list, size_t fields)
{
    for (auto it = list.Begin(); it != list.End(); ++it) {
        // Only records are counted; a nested list is entered instead, so an empty one passes.
        if ((*it)->IsList())
            CheckRelatedFieldCounts(*(*it)->GetList(), fields);
        else if ((*it)->GetData()->GetSize() != fields)
            throw MultiCopyStructException("The input MultiCopy primitive collections do not have matching ID's.");
    }
}

bool IsUuidText(const std::string& text)
{
    // Stricter than AllKeysAreUuids: the dashes are required here, and only the braces are
    // optional.
    std::string body = text;
    if (!body.empty() && body.front() == '{') {
        // The length test keeps size() - 2 below from wrapping around for a lone opening brace. A
        // 38-character braced text leaves 36 characters.
        if (body.size() < 2 || body.back() != '}')
            return false;
        body = body.substr(1, body.size() - 2);
    }
    if (body.size() != 36)
        return false;
    for (size_t i = 0; i < body.size(); ++i) {
        // Groups of 8, 4, 4, 4 and 12 digits put the dashes at indexes 8, 13, 18 and 23; 32 digits
        // and 4 dashes make the 36 characters.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // The cast matters because isxdigit is undefined for negative values, which a plain char
        // may hold.
        if (dash ? body[i] != '-' : !std::isxdigit(static_cast<unsigned char>(body[i])))
            return false;
    }
    return true;
}

namespace {

template <class KeyTest>
bool EveryKeyPasses(const MultiCopyValue& value, const KeyTest& test)
{
    // Stops at the first key that fails, at whatever depth. A value without copies passes, and
    // null or plain copies have no further keys to test.
    for (const auto& [key, copy] : value.GetCopies()) {
        if (!test(key))
            return false;
        if (copy != nullptr && copy->IsMultiCopy() && !EveryKeyPasses(copy->AsMultiCopy(), test))
            return false;
    }
    return true;
}

} // namespace

bool AllKeysAreUuids(const MultiCopyValue& value)
{
    return EveryKeyPasses(value, [](const std::string& key) { return Velanor::Osk::Vmo::ServiceCommon::URI::IsUuid(key); });
}

bool AllKeysAreUuidCharacters(const MultiCopyValue& value)
{
    return EveryKeyPasses(value, [](const std::string& key) {
        // Finding no character outside the set is the whole test, so an empty key passes as well.
        return key.find_first_not_of("0123456789abcdefABCDEF-{}") == std::string::npos;
    });
}

std::string JoinMultiCopyKeys(const MultiCopyValue& value)
{
    std::string text;
    const auto& copies = value.GetCopies();
    // Keys come in map order and only from the top level; the last one gets the full stop instead
    // of a comma.
    for (auto it = copies.begin(); it != copies.end(); ++it)
        text += it->first + (std::next(it) == copies.end() ? "." : ", ");
    return text;
}

} // namespace qkn
