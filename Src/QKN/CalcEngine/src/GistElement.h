// qkn::Element trees: a gist's structured configuration item, each element a
// named scalar value or a struct of further elements (names may repeat; the
// child order is significant).
#pragma once

#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/Value.h"

#include <memory>
#include <string>
#include <vector>

namespace qkn {

class ScalarElement;
class StructElement;
class Element;
using ElementPtr = std::shared_ptr<Element>;

class UnknownGistConfigurationException : public CalcException {
public:
    using CalcException::CalcException;
};

class Element {
public:
    virtual ~Element() = default;
    virtual const std::string& GetName() const { return mName; }
    virtual bool IsScalar() const { return false; }
    virtual bool IsStruct() const { return false; }
    virtual const ScalarElement& AsScalar() const;
    virtual const StructElement& AsStruct() const;
    // Content only: the two elements' own names are not compared.
    virtual bool Equals(const Element& other) const = 0;

    bool operator==(const Element& other) const { return mName == other.mName && Equals(other); }
    bool operator!=(const Element& other) const { return !(*this == other); }

protected:
    explicit Element(std::string name) : mName(std::move(name)) {}
    Element(const Element&) = default;
    Element& operator=(const Element&) = default;
    std::string mName;
};

class ScalarElement : public Element {
public:
    ScalarElement(std::string name, ValuePtr value) : Element(std::move(name)), mValue(std::move(value)) {}
    bool IsScalar() const override { return true; }
    const ScalarElement& AsScalar() const override { return *this; }
    bool Equals(const Element& other) const override;
    const ValuePtr& GetValue() const { return mValue; }
    // The value viewed as that kind; ConversionException for another kind.
    const BooleanValue& GetBooleanValue() const;
    const DateValue& GetDateValue() const;
    const NumericValue& GetNumericValue() const;
    const StringValue& GetStringValue() const;

private:
    ValuePtr mValue;
};

class StructElement : public Element {
public:
    StructElement() : Element(std::string()) {}
    StructElement(std::string name, std::vector<ElementPtr> children)
        : Element(std::move(name)), mChildren(std::move(children))
    {
    }
    StructElement(const StructElement&) = default;
    StructElement& operator=(const StructElement&) = default;

    bool IsStruct() const override { return true; }
    const StructElement& AsStruct() const override { return *this; }
    bool Equals(const Element& other) const override;

    std::vector<ElementPtr> GetElements() const { return mChildren; }
    std::vector<ElementPtr> FindElements(const std::string& name) const;
    bool TryGetElement(const std::string& name, ElementPtr& out) const;
    // UnknownGistConfigurationException when no child has the name.
    ElementPtr GetElement(const std::string& name) const;
    bool TryGetValue(const std::string& name, ValuePtr& out) const;
    ValuePtr GetValue(const std::string& name) const;
    const StructElement& GetStructElement(const std::string& name) const;
    const NumericValue& GetNumericValue(const std::string& name) const;
    const StringValue& GetStringValue(const std::string& name) const;
    const BooleanValue& GetBooleanValue(const std::string& name) const;
    const DateValue& GetDateValue(const std::string& name) const;
    // Copies of every child of the name, in child order.
    std::vector<BooleanValue> GetBooleanValues(const std::string& name) const;
    std::vector<DateValue> GetDateValues(const std::string& name) const;
    std::vector<NumericValue> GetNumericValues(const std::string& name) const;
    std::vector<StringValue> GetStringValues(const std::string& name) const;
    std::vector<StructElement> GetStructElements(const std::string& name) const;
    // A copy of the first child's value of the name into out; false, out untouched, when none.
    bool TryGetBooleanValue(const std::string& name, BooleanValue& out) const;
    bool TryGetDateValue(const std::string& name, DateValue& out) const;
    bool TryGetNumericValue(const std::string& name, NumericValue& out) const;
    bool TryGetStringValue(const std::string& name, StringValue& out) const;
    bool TryGetStructElement(const std::string& name, StructElement& out) const;

private:
    template <class V, const V& (ScalarElement::*View)() const>
    std::vector<V> ValuesOf(const std::string& name) const;
    template <class V, const V& (ScalarElement::*View)() const>
    bool TryGetTyped(const std::string& name, V& out) const;

    std::vector<ElementPtr> mChildren;
};

} // namespace qkn
