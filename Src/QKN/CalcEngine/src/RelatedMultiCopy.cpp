#include "Src/QKN/CalcEngine/src/RelatedMultiCopy.h"

#include "Src/QKN/CalcEngine/src/BooleanValue.h"
#include "Src/QKN/CalcEngine/src/DateValue.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/StringValue.h"

namespace qkn {

void RelatedMultiCopyData::Add(const std::string& name, ValuePtr value)
{
    if (!mFields.emplace(name, std::move(value)).second)
        throw InvalidMultiCopyStructure("The field " + name + " already exists in the RelatedMultiCopyData.");
}

ValuePtr RelatedMultiCopyData::Get(const std::string& name) const
{
    const auto found = mFields.find(name);
    if (found == mFields.end())
        throw InvalidMultiCopyStructure("The field " + name + " was not found in the RelatedMultiCopyData.");
    return found->second;
}

namespace {

// A stored null value converts to nothing: the same refusal as another kind.
Value& Stored(const ValuePtr& value, const char* kind)
{
    if (value == nullptr)
        ThrowWrongValueType(kind);
    return *value;
}

} // namespace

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
    if (mId != other.mId || mIsList != other.mIsList)
        return false;
    if (mIsList)
        return mList == other.mList || (mList != nullptr && other.mList != nullptr && *mList == *other.mList);
    return mData == other.mData || (mData != nullptr && other.mData != nullptr && *mData == *other.mData);
}

void RelatedMultiCopyDataList::Add(const std::string& id, RelatedMultiCopyDataListEntryPtr entry)
{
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
    return found->second;
}

bool RelatedMultiCopyDataList::Equals(const RelatedMultiCopyDataList& other) const
{
    if (mEntries.size() != other.mEntries.size())
        return false;
    for (const RelatedMultiCopyDataListEntryPtr& entry : mEntries) {
        if (entry == nullptr)
            return false;
        const auto theirs = other.mIndex.find(entry->GetId());
        if (theirs == other.mIndex.end() || theirs->second == nullptr || *entry != *theirs->second)
            return false;
    }
    return true;
}

} // namespace qkn
