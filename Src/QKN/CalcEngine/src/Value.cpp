// Value's conversions, comparisons and the value made from a schema type.

#include "Src/QKN/CalcEngine/src/Value.h"

#include "Src/QKN/CalcEngine/src/BooleanValue.h"
#include "Src/QKN/CalcEngine/src/DateValue.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/PostProcessing.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"
#include "Src/QKN/CalcEngine/src/StringValue.h"

#include <ostream>

namespace qkn {

namespace {

// Settles kind and blank state before a kind's own comparison runs, and makes values by type code.
// Equality and order hand only two non-blank values of one kind to the virtual Equals or Compare.
// ValueTypeFromSchemaType turns a schema type into a code, and a CreateValue overload turns the
// code into a value, blank or read from text. A code the overload has no case for ends in an
// exception, not in a null pointer.
const char kUnknownType[] = "A value could not be created for the specified type";

} // namespace

std::string WrongValueTypeText(const char* kind)
{
    return std::string("Trying to convert a non ") + kind + " to a " + kind;
}

void ThrowWrongValueType(const char* kind) { throw WrongValueTypeException(WrongValueTypeText(kind)); }

Value::~Value() = default;

// The base bodies need no return because ThrowWrongValueType is declared [[noreturn]]. A kind that
// overrides one overload of a pair must override the other too, or its const and non-const
// conversions would disagree.
const BooleanValue& Value::AsBoolean() const
{
    ThrowWrongValueType("BooleanValue");
}

BooleanValue& Value::AsBoolean()
{
    ThrowWrongValueType("BooleanValue");
}

const DateValue& Value::AsDate() const
{
    ThrowWrongValueType("DateValue");
}

DateValue& Value::AsDate()
{
    ThrowWrongValueType("DateValue");
}

const NumericValue& Value::AsNumeric() const
{
    ThrowWrongValueType("NumericValue");
}

NumericValue& Value::AsNumeric()
{
    ThrowWrongValueType("NumericValue");
}

const StringValue& Value::AsString() const
{
    ThrowWrongValueType("StringValue");
}

StringValue& Value::AsString()
{
    ThrowWrongValueType("StringValue");
}

const MultiCopyValue& Value::AsMultiCopy() const
{
    ThrowWrongValueType("MultiCopyValue");
}

MultiCopyValue& Value::AsMultiCopy()
{
    ThrowWrongValueType("MultiCopyValue");
}

bool Value::operator==(const Value& other) const
{
    if (GetType() != other.GetType())
        return false;
    // Reads the flag itself, not IsBlank(), and settles blanks before Equals: two new
    // BlankValueForOptionalIteration objects are equal here although their Equals is always false.
    if (mBlank || other.mBlank)
        return mBlank && other.mBlank;
    return Equals(other);
}

bool Value::operator>(const Value& other) const
{
    // A false answer does not mean less or equal: with a blank on one side, a > b and b > a are
    // both false.
    if (GetType() != other.GetType() || mBlank || other.mBlank)
        return false;
    return Compare(other);
}

bool Value::operator==(ValuePtr other) const
{
    return other != nullptr && *this == *other;
}

std::ostream& operator<<(std::ostream& out, const Value& value)
{
    return out << value.ToString();
}

// The copy starts with clear control bits; marks set on this object are not carried over.
ValuePtr BlankValueForOptionalIteration::Clone() const
{
    return std::make_shared<BlankValueForOptionalIteration>();
}

ValuePtr CreateValue(int32_t type)
{
    switch (type) {
    case DATE_TYPE:
        return std::make_shared<DateValue>();
    case STRING_TYPE:
        return std::make_shared<StringValue>();
    case NUMERIC_TYPE:
        return std::make_shared<NumericValue>();
    case BOOLEAN_TYPE:
        return std::make_shared<BooleanValue>();
    case MULTICOPY_TYPE:
        return std::make_shared<MultiCopyValue>();
    case BLANK_VALUE_FOR_OPTIONAL_ITERATION_TYPE:
        return std::make_shared<BlankValueForOptionalIteration>();
    default:
        throw UnknownTypeException(kUnknownType);
    }
}

ValuePtr CreateValue(int32_t type, std::string initial, PostProcessing& postProcessing)
{
    Rounder* rounder = postProcessing.GetRounder();
    switch (type) {
    case DATE_TYPE:
        return std::make_shared<DateValue>(initial);
    case STRING_TYPE:
        return std::make_shared<StringValue>(initial);
    case NUMERIC_TYPE:
        // Only numbers need the rounder, so dates, strings and booleans are read even when it is
        // null.
        if (rounder == nullptr)
            throw InvalidStateException("Attempt to GetPrecision on a rounder that does not support it.");
        return std::make_shared<NumericValue>(initial, rounder->GetPrecision());
    case BOOLEAN_TYPE:
        return std::make_shared<BooleanValue>(initial);
    default:
        throw UnknownTypeException(kUnknownType);
    }
}

int32_t ValueTypeFromSchemaType(const std::string& baseType, const std::string& type, bool multiCopy)
{
    // Has to come before the boolean test below, which accepts xsd:string without a look at the
    // type and would turn plain text into truth values.
    if (baseType == "xsd:string" && type != "CheckboxType")
        return STRING_TYPE;
    if (baseType == "xsd:date")
        return DATE_TYPE;
    if (baseType == "xsd:boolean" || baseType == "xsd:string")
        return BOOLEAN_TYPE;  // a string of the checkbox type is a truth value
    if (baseType == "xsd:integer" || baseType == "xsd:decimal" || baseType == "xsd:nonNegativeInteger" ||
        baseType == "xsd:positiveInteger" || baseType == "xsd:int" || baseType == "xsd:long")
        return NUMERIC_TYPE;
    // The multiCopy flag counts only for a base type not matched above: a repeating xsd:decimal
    // gives 2, not 4.
    if (multiCopy || baseType == "xsd:complexType")
        return MULTICOPY_TYPE;
    return UNKNOWN_TYPE;
}

} // namespace qkn
