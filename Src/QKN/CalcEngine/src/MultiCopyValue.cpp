// The whole of MultiCopyValue: copies kept, walked, compared and shown.

#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"

#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/QKNConstants.h"


namespace qkn {

// Holds a set of values by key, where a value may itself be a multi-copy, and treats them as one
// value. Status flags are passed down to the copies and read back as true if any copy has them, so
// they are not kept at this level. The collection methods turn the copies into a list, ordered as
// held, by month or by positions taken from a second multi-copy with the same keys. Copies may be
// null, and the walking, comparing and printing methods allow for that.
MultiCopyValue::MultiCopyValue(const Copies& copies) : mCopies(copies)
{
    mBlank = false;
}

// Clones the copies, so changing a flag on the new value leaves the original alone, unlike
// construction from a Copies map, which copies the map as it is. Null copies stay null under their
// keys.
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

// Nested multi-copies are written without quotes and other copies with them, as in { "a" : "1",
// "b" : { "c" : "2"}}. A null copy shows as an empty quoted string.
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
    // Must come before the loop, because GetValue throws for a key the other value lacks.
    if (!HasSameKeys(that))
        return false;
    for (const auto& [key, copy] : mCopies) {
        const ValuePtr theirs = that.GetValue(key);
        // Two null copies under the same key count as equal; a null against a value does not. This
        // also keeps the dereference below from meeting a null.
        if ((copy == nullptr) != (theirs == nullptr))
            return false;
        if (copy != nullptr && *copy != *theirs)
            return false;
    }
    return true;
}

// Multi-copies have no greater-than order, so any such comparison throws, whatever the operands
// hold.
bool MultiCopyValue::Compare(const Value&) const
{
    throw CalcException("GreaterThan (>) operator not supported for nested MultiCopy types");
}

// Null copies are skipped. A flag set while there are no copies is therefore stored nowhere, and
// the matching getter still gives false.
template <typename Setter>
void MultiCopyValue::ForEachCopy(Setter setter)
{
    for (auto& entry : mCopies)
        if (entry.second != nullptr)
            setter(*entry.second);
}

// Stops at the first copy that answers true; an empty value gives false.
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

// A missing key throws, but a key stored with a null copy returns that null, so callers must test
// the result before using it.
ValuePtr MultiCopyValue::GetValue(const std::string& key) const
{
    const auto found = mCopies.find(key);
    if (found == mCopies.end())
        throw MultiCopyValueNotFoundException("Could not find ValuePtr referenced by: " + key);
    return found->second;
}

// Leaves out untouched when the key is missing. True tells that the key exists, not that its copy
// is non-null.
bool MultiCopyValue::TryGetValue(const std::string& key, ValuePtr& out) const
{
    const auto found = mCopies.find(key);
    if (found == mCopies.end())
        return false;
    out = found->second;
    return true;
}

// An existing key keeps its copy and the result is false; nothing is overwritten.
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
    // Keys are unique, so equal sizes and finding each of these keys in the other value prove that
    // the sets match.
    for (const auto& entry : mCopies)
        if (!other.Contains(entry.first))
            return false;
    return true;
}

ValuePtr MultiCopyValue::GetValueAt(int32_t index) const
{
    // Positions count from zero and negative ones are taken as 0. With three copies, -2 gives the
    // first, 2 the last, and 3 throws.
    const size_t position = index > 0 ? size_t(index) : 0;
    if (position >= mCopies.size())
        throw MultiCopyValueNotFoundException("MultiCopy does not have " + std::to_string(index) + " elements in it.");
    return std::next(mCopies.begin(), std::ptrdiff_t(position))->second;
}

ValuePtr MultiCopyValue::GetNestedValue(const std::vector<std::string>& keys) const
{
    if (keys.empty())
        throw CalcException("GetNestedValue needs at least one key.");
    // Keys run from the innermost level to the outermost, so the last one is looked up first. For
    // c, b, a the walk is a, then b, then c. A single key skips the loop and returns the stored
    // pointer itself.
    ValuePtr current = GetValue(keys.back());
    // Reads keys[i - 1] and stops at 1, so the unsigned index does not wrap below zero.
    for (size_t i = keys.size() - 1; i > 0; --i) {
        if (current == nullptr)
            ThrowWrongValueType("MultiCopyValue");
        // Each nested level is copied, so what the caller gets is no part of this value.
        const MultiCopyValue level(current->AsMultiCopy());
        current = level.GetValue(keys[i - 1]);
    }
    return current;
}

MultiCopyValue::Collection MultiCopyValue::GetCollectionInMonthOrder() const
{
    Collection result;
    for (const std::string& month : MONTH_NAMES) {
        const auto found = mCopies.find(month);
        if (found != mCopies.end())
            result.emplace_back(*found);
    }
    // Months without a copy are simply left out, but a key that is no month name was not picked up
    // above. Two month keys and one other give 2 entries against 3 copies, so this throws.
    if (result.size() != mCopies.size())
        throw CalcException("The output multi copy contains invalid logical keys.");
    return result;
}

MultiCopyValue::Collection MultiCopyValue::GetSortedCollection(int32_t sortType) const
{
    switch (sortType) {
    // Types 0 and 3 both give the copies as held. Numbers without a case, such as 1, throw.
    case 0:
    case 3:
        return GetCollection();
    case 2:
        return GetCollectionInMonthOrder();
    default:
        throw CalcException("Unknown sort key");
    }
}

MultiCopyValue::Collection MultiCopyValue::GetSortedCollection(const MultiCopyValue& sortOrder) const
{
    if (!sortOrder.IsBlank() && !sortOrder.mCopies.empty() && !HasSameKeys(sortOrder))
        throw CalcException("GetSortedCollection: UUIDs mismatch between input MultiCopy and SortOrder");
    // A blank sort order carries no positions, so the copies come back as they are held.
    if (sortOrder.IsBlank())
        return GetCollection();
    const size_t count = sortOrder.mCopies.size();
    Collection result(count);
    std::vector<bool> taken(count, false);
    // Positions count from 1: with a at 2 and b at 1, b goes to index 0 and a to index 1.
    for (const auto& [key, position] : sortOrder.mCopies) {
        ValuePtr copy = GetValue(key);
        if (position == nullptr || !position->IsNumeric())
            throw CalcException("GetSortedCollection: Array Index is non Numeric");
        // A position must be a whole number naming a free slot, else the list would have holes.
        const NumericValue& number = position->AsNumeric();
        const NumericValue whole = number.Round(number.GetUnits(), 0);
        const int64_t slot = whole.GetValue().GetScaledValue();
        // Rounding 1.5 changes it, so the comparison rejects fractions. The test for slot below 1
        // must precede the conversion to size_t and the lookup in taken, which would otherwise
        // read out of range.
        if (number.IsBlank() || whole.GetValue() != number.GetValue() || whole.GetValue().IsOverflow() || slot < 1 ||
            size_t(slot) > count || taken[size_t(slot - 1)])
            throw CalcException("GetSortedCollection: Sort position " + number.ToString() + " of " + key +
                                " is not a free whole position from 1 to " + std::to_string(count) + ".");
        // With as many distinct positions as slots, all from 1 to count, the finished list has no
        // gaps.
        taken[size_t(slot - 1)] = true;
        result[size_t(slot - 1)] = {key, copy};
    }
    return result;
}

} // namespace qkn
