#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"

namespace qkn {

MultiCopyValue::MultiCopyValue(const Copies& copies) : mCopies(copies)
{
    mBlank = false;
}

MultiCopyValue::MultiCopyValue(const MultiCopyValue& other) : Value(other)
{
    for (const auto& [key, copy] : other.mCopies)
        mCopies.emplace(key, copy != nullptr ? copy->Clone() : ValuePtr());
}

MultiCopyValue::~MultiCopyValue() = default;

ValuePtr MultiCopyValue::Clone() const
{
    return std::make_shared<MultiCopyValue>(*this);
}

std::string MultiCopyValue::ToString() const
{
    std::string text = "{ ";
    bool first = true;
    for (const auto& [key, copy] : mCopies) {
        if (!first)
            text += ", ";
        first = false;
        text += "\"" + key + "\" : ";
        if (copy != nullptr && copy->IsMultiCopy())
            text += copy->ToString();
        else
            text += "\"" + (copy != nullptr ? copy->ToString() : std::string()) + "\"";
    }
    return text + "}";
}

bool MultiCopyValue::Equals(const Value& other) const
{
    if (!other.IsMultiCopy())
        return false;
    const MultiCopyValue& that = other.AsMultiCopy();
    if (!HasSameKeys(that))
        return false;
    for (const auto& [key, copy] : mCopies) {
        const ValuePtr theirs = that.GetValue(key);
        if ((copy == nullptr) != (theirs == nullptr))
            return false;
        if (copy != nullptr && *copy != *theirs)
            return false;
    }
    return true;
}

bool MultiCopyValue::Compare(const Value&) const
{
    throw CalcException("GreaterThan (>) operator not supported for nested MultiCopy types");
}

template <typename Setter>
void MultiCopyValue::ForEachCopy(Setter setter)
{
    for (auto& entry : mCopies)
        if (entry.second != nullptr)
            setter(*entry.second);
}

template <typename Getter>
bool MultiCopyValue::AnyCopy(Getter getter) const
{
    for (const auto& entry : mCopies)
        if (entry.second != nullptr && getter(*entry.second))
            return true;
    return false;
}

void MultiCopyValue::SetCalculated(bool on)
{
    ForEachCopy([on](Value& copy) { copy.SetCalculated(on); });
}

void MultiCopyValue::SetDefaultAssigned(bool on)
{
    ForEachCopy([on](Value& copy) { copy.SetDefaultAssigned(on); });
}

void MultiCopyValue::SetDropAssigned(bool on)
{
    ForEachCopy([on](Value& copy) { copy.SetDropAssigned(on); });
}

void MultiCopyValue::SetOverridden(bool on)
{
    ForEachCopy([on](Value& copy) { copy.SetOverridden(on); });
}

void MultiCopyValue::SetEstimated(bool on)
{
    ForEachCopy([on](Value& copy) { copy.SetEstimated(on); });
}

void MultiCopyValue::SetError(bool on)
{
    ForEachCopy([on](Value& copy) { copy.SetError(on); });
}

bool MultiCopyValue::IsCalculated() const
{
    return AnyCopy([](const Value& copy) { return copy.IsCalculated(); });
}

bool MultiCopyValue::IsDefaultAssigned() const
{
    return AnyCopy([](const Value& copy) { return copy.IsDefaultAssigned(); });
}

bool MultiCopyValue::IsDropAssigned() const
{
    return AnyCopy([](const Value& copy) { return copy.IsDropAssigned(); });
}

bool MultiCopyValue::IsOverridden() const
{
    return AnyCopy([](const Value& copy) { return copy.IsOverridden(); });
}

bool MultiCopyValue::IsEstimated() const
{
    return AnyCopy([](const Value& copy) { return copy.IsEstimated(); });
}

bool MultiCopyValue::HasError() const
{
    return AnyCopy([](const Value& copy) { return copy.HasError(); });
}

ValuePtr MultiCopyValue::GetValue(const std::string& key) const
{
    const auto found = mCopies.find(key);
    if (found == mCopies.end())
        throw MultiCopyValueNotFoundException("Could not find ValuePtr referenced by: " + key);
    return found->second;
}

bool MultiCopyValue::TryGetValue(const std::string& key, ValuePtr& out) const
{
    const auto found = mCopies.find(key);
    if (found == mCopies.end())
        return false;
    out = found->second;
    return true;
}

bool MultiCopyValue::Insert(const std::string& key, ValuePtr value)
{
    return mCopies.emplace(key, std::move(value)).second;
}

std::vector<std::string> MultiCopyValue::GetKeys() const
{
    std::vector<std::string> keys;
    keys.reserve(mCopies.size());
    for (const auto& entry : mCopies)
        keys.push_back(entry.first);
    return keys;
}

MultiCopyValue::Collection MultiCopyValue::GetCollection() const
{
    return Collection(mCopies.begin(), mCopies.end());
}

bool MultiCopyValue::HasSameKeys(const MultiCopyValue& other) const
{
    if (mCopies.size() != other.mCopies.size())
        return false;
    for (const auto& entry : mCopies)
        if (!other.Contains(entry.first))
            return false;
    return true;
}

} // namespace qkn
