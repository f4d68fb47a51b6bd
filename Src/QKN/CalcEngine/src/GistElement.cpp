// The whole of the element trees: scalar and struct elements, compared and searched.

#include "Src/QKN/CalcEngine/src/GistElement.h"

#include "Src/QKN/CalcEngine/src/BooleanValue.h"
#include "Src/QKN/CalcEngine/src/DateValue.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/StringValue.h"

namespace qkn {

const ScalarElement& Element::AsScalar() const
{
    throw ConversionException("Trying to convert a non ScalarElement to a ScalarElement");
}

const StructElement& Element::AsStruct() const
{
    throw ConversionException("Trying to convert a non StructElement to a StructElement");
}

bool ScalarElement::Equals(const Element& other) const
{
    if (!other.IsScalar())
        return false;
    const ValuePtr& theirs = other.AsScalar().GetValue();
    if (!mValue || !theirs)
        return false;
    return *mValue == *theirs;
}

bool StructElement::Equals(const Element& other) const
{
    if (!other.IsStruct())
        return false;
    std::vector<ElementPtr> theirs = other.AsStruct().GetElements();
    if (theirs.size() != mChildren.size())
        return false;
    for (size_t i = 0; i < mChildren.size(); ++i) {
        if (mChildren[i]->GetName() != theirs[i]->GetName() || !mChildren[i]->Equals(*theirs[i]))
            return false;
    }
    return true;
}

std::vector<ElementPtr> StructElement::FindElements(const std::string& name) const
{
    std::vector<ElementPtr> found;
    for (const ElementPtr& child : mChildren)
        if (child->GetName() == name)
            found.push_back(child);
    return found;
}

bool StructElement::TryGetElement(const std::string& name, ElementPtr& out) const
{
    for (const ElementPtr& child : mChildren) {
        if (child->GetName() == name) {
            out = child;
            return true;
        }
    }
    return false;
}

ElementPtr StructElement::GetElement(const std::string& name) const
{
    ElementPtr found;
    if (!TryGetElement(name, found))
        throw UnknownGistConfigurationException("Unknown Element (" + name + ") within StructElement (" + mName + ")");
    return found;
}

bool StructElement::TryGetValue(const std::string& name, ValuePtr& out) const
{
    ElementPtr found;
    if (!TryGetElement(name, found))
        return false;
    out = found->AsScalar().GetValue();
    return true;
}

ValuePtr StructElement::GetValue(const std::string& name) const
{
    ValuePtr value;
    if (!TryGetValue(name, value))
        throw UnknownGistConfigurationException("Unknown Value (" + name + ") within StructElement (" + mName + ")");
    return value;
}

const StructElement& StructElement::GetStructElement(const std::string& name) const
{
    ElementPtr found = GetElement(name);
    return found->AsStruct();
}

namespace {

const Value& Checked(const ValuePtr& value)
{
    if (!value)
        throw ConversionException("Element without a value");
    return *value;
}

} // namespace

const BooleanValue& ScalarElement::GetBooleanValue() const
{
    return Checked(mValue).AsBoolean();
}

const DateValue& ScalarElement::GetDateValue() const
{
    return Checked(mValue).AsDate();
}

const NumericValue& ScalarElement::GetNumericValue() const
{
    return Checked(mValue).AsNumeric();
}

const StringValue& ScalarElement::GetStringValue() const
{
    return Checked(mValue).AsString();
}

const NumericValue& StructElement::GetNumericValue(const std::string& name) const
{
    return Checked(GetValue(name)).AsNumeric();
}

const StringValue& StructElement::GetStringValue(const std::string& name) const
{
    return Checked(GetValue(name)).AsString();
}

const BooleanValue& StructElement::GetBooleanValue(const std::string& name) const
{
    return Checked(GetValue(name)).AsBoolean();
}

const DateValue& StructElement::GetDateValue(const std::string& name) const
{
    return Checked(GetValue(name)).AsDate();
}

template <class V, const V& (ScalarElement::*View)() const>
std::vector<V> StructElement::ValuesOf(const std::string& name) const
{
    std::vector<V> values;
    for (const ElementPtr& child : FindElements(name))
        values.push_back((child->AsScalar().*View)());
    return values;
}

template <class V, const V& (ScalarElement::*View)() const>
bool StructElement::TryGetTyped(const std::string& name, V& out) const
{
    ElementPtr found;
    if (!TryGetElement(name, found))
        return false;
    out = (found->AsScalar().*View)();
    return true;
}

std::vector<BooleanValue> StructElement::GetBooleanValues(const std::string& name) const
{
    return ValuesOf<BooleanValue, &ScalarElement::GetBooleanValue>(name);
}

std::vector<DateValue> StructElement::GetDateValues(const std::string& name) const
{
    return ValuesOf<DateValue, &ScalarElement::GetDateValue>(name);
}

std::vector<NumericValue> StructElement::GetNumericValues(const std::string& name) const
{
    return ValuesOf<NumericValue, &ScalarElement::GetNumericValue>(name);
}

std::vector<StringValue> StructElement::GetStringValues(const std::string& name) const
{
    return ValuesOf<StringValue, &ScalarElement::GetStringValue>(name);
}

bool StructElement::TryGetBooleanValue(const std::string& name, BooleanValue& out) const
{
    return TryGetTyped<BooleanValue, &ScalarElement::GetBooleanValue>(name, out);
}

bool StructElement::TryGetDateValue(const std::string& name, DateValue& out) const
{
    return TryGetTyped<DateValue, &ScalarElement::GetDateValue>(name, out);
}

bool StructElement::TryGetNumericValue(const std::string& name, NumericValue& out) const
{
    return TryGetTyped<NumericValue, &ScalarElement::GetNumericValue>(name, out);
}

bool StructElement::TryGetStringValue(const std::string& name, StringValue& out) const
{
    return TryGetTyped<StringValue, &ScalarElement::GetStringValue>(name, out);
}

std::vector<StructElement> StructElement::GetStructElements(const std::string& name) const
{
    std::vector<StructElement> elements;
    for (const ElementPtr& child : FindElements(name))
        elements.push_back(child->AsStruct());
    return elements;
}

bool StructElement::TryGetStructElement(const std::string& name, StructElement& out) const
{
    ElementPtr found;
    if (!TryGetElement(name, found))
        return false;
    out = found->AsStruct();
    return true;
}

} // namespace qkn
