// qkn::Value: what every datum of the tax-knowledge engine is, held through qkn::ValuePtr.
//
// The kinds are date (type code 0), string (1), numeric (2), boolean (3),
// multi-copy (4) and the blank that stands for "no copy" of an optional
// multi-copy input (6); 5 is the code of a schema type nobody knows. A value
// has a blank state apart from its content and six control bits that the
// engine carries from inputs to results: bit 0 Overridden, 2 Error,
// 3 Calculated, 4 Estimated, 6 DefaultAssigned, 7 DropAssigned.
//
// Values are shared freely and never locked; a value handed to another part
// of the engine is only read from then on.
#pragma once

#include "Src/QKN/CalcEngine/src/CalcException.h"

#include <bitset>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

namespace qkn {

class Value;
class BooleanValue;
class DateValue;
class NumericValue;
class StringValue;
class MultiCopyValue;
class PostProcessing;

using ValuePtr = std::shared_ptr<Value>;

enum ValueType : int32_t {
    DATE_TYPE = 0,
    STRING_TYPE = 1,
    NUMERIC_TYPE = 2,
    BOOLEAN_TYPE = 3,
    MULTICOPY_TYPE = 4,
    UNKNOWN_TYPE = 5,
    BLANK_VALUE_FOR_OPTIONAL_ITERATION_TYPE = 6,
};

// The bit numbers of the control bits (also the data sources' metadata kinds).
enum ControlBit : int {
    OVERRIDDEN_BIT = 0,
    ERROR_BIT = 2,
    CALCULATED_BIT = 3,
    ESTIMATED_BIT = 4,
    DEFAULT_ASSIGNED_BIT = 6,
    DROP_ASSIGNED_BIT = 7,
};

class Value {
public:
    virtual ~Value();

    virtual ValuePtr Clone() const = 0;
    virtual bool IsBlank() const { return mBlank; }
    virtual std::string ToString() const = 0;
    // Same kind and equal content; the blank states are not consulted.
    virtual bool Equals(const Value& other) const = 0;
    // Whether this value is greater than the other; false for another kind.
    virtual bool Compare(const Value& other) const = 0;

    // Each kind answers its own conversion with itself; every other throws
    // WrongValueTypeException and leaves the value as it is.
    virtual const BooleanValue& AsBoolean() const;
    virtual BooleanValue& AsBoolean();
    virtual const DateValue& AsDate() const;
    virtual DateValue& AsDate();
    virtual const NumericValue& AsNumeric() const;
    virtual NumericValue& AsNumeric();
    virtual const StringValue& AsString() const;
    virtual StringValue& AsString();
    virtual const MultiCopyValue& AsMultiCopy() const;
    virtual MultiCopyValue& AsMultiCopy();

    virtual bool IsString() const { return false; }
    virtual bool IsBoolean() const { return false; }
    virtual bool IsNumeric() const { return false; }
    virtual bool IsDate() const { return false; }
    virtual bool IsMultiCopy() const { return false; }
    virtual int32_t GetType() const = 0;

    virtual void SetCalculated(bool on) { mControlBits.set(CALCULATED_BIT, on); }
    virtual void SetDefaultAssigned(bool on) { mControlBits.set(DEFAULT_ASSIGNED_BIT, on); }
    virtual void SetDropAssigned(bool on) { mControlBits.set(DROP_ASSIGNED_BIT, on); }
    virtual void SetOverridden(bool on) { mControlBits.set(OVERRIDDEN_BIT, on); }
    virtual void SetEstimated(bool on) { mControlBits.set(ESTIMATED_BIT, on); }
    virtual void SetError(bool on) { mControlBits.set(ERROR_BIT, on); }
    virtual bool IsCalculated() const { return mControlBits.test(CALCULATED_BIT); }
    virtual bool IsDefaultAssigned() const { return mControlBits.test(DEFAULT_ASSIGNED_BIT); }
    virtual bool IsDropAssigned() const { return mControlBits.test(DROP_ASSIGNED_BIT); }
    virtual bool IsOverridden() const { return mControlBits.test(OVERRIDDEN_BIT); }
    virtual bool IsEstimated() const { return mControlBits.test(ESTIMATED_BIT); }
    virtual bool HasError() const { return mControlBits.test(ERROR_BIT); }

    // Different kinds are unequal; two blanks of one kind are equal whatever
    // they hold; one blank and one not are unequal; else Equals.
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }
    // False for different kinds or when either side is blank; else Compare.
    bool operator>(const Value& other) const;
    // A null pointer is unequal to every value.
    bool operator==(ValuePtr other) const;

    // The whole bit set, as the binary value form carries it.
    const std::bitset<16>& GetControlBits() const noexcept { return mControlBits; }
    // The binary value form's reader restores both as read (bits 0 to 15 of the word).
    void RestoreBlankAndControlBits(bool blank, uint32_t bits) noexcept
    {
        mBlank = blank;
        mControlBits = std::bitset<16>(bits & 0xFFFFu);
    }

protected:
    Value() : mBlank(true) {}
    Value(const Value& other) = default;
    // The kinds' assignments copy the blank state but never the control bits.
    Value& operator=(const Value& other)
    {
        mBlank = other.mBlank;
        return *this;
    }

    bool mBlank;
    std::bitset<16> mControlBits;
};

std::ostream& operator<<(std::ostream& out, const Value& value);

// The refusal of a conversion to the kind named ("NumericValue").
[[noreturn]] void ThrowWrongValueType(const char* kind);
// The text of that exception.
std::string WrongValueTypeText(const char* kind);

// "No copy" while iterating an optional multi-copy input that has none: always
// blank, empty text, Equals and Compare always false, every conversion throws.
class BlankValueForOptionalIteration : public Value {
public:
    BlankValueForOptionalIteration() = default;

    ValuePtr Clone() const override;
    bool IsBlank() const override { return true; }
    std::string ToString() const override { return std::string(); }
    bool Equals(const Value&) const override { return false; }
    bool Compare(const Value&) const override { return false; }
    int32_t GetType() const override { return BLANK_VALUE_FOR_OPTIONAL_ITERATION_TYPE; }
};

// A new blank value of the kind: a date, the empty string, zero with
// precision 2, false, a multi-copy value without copies, or the optional
// iteration's blank. 5 and codes outside 0..6 throw UnknownTypeException.
ValuePtr CreateValue(int32_t type);
// A value of kinds 0 to 3 read from the text; numbers keep the precision of
// the node's rounder. Every other code throws UnknownTypeException.
ValuePtr CreateValue(int32_t type, std::string initial, PostProcessing& postProcessing);
// The type code of a MeF element type with these "baseType" and "type"
// attributes and "multiCopy" flag; 5 for what is not known (exact names).
int32_t ValueTypeFromSchemaType(const std::string& baseType, const std::string& type, bool multiCopy);

} // namespace qkn
