// qkn::BooleanValue: a truth value (type code 3).
//
// Texts in are "true", "X", "false" and the empty text, in any letter case;
// anything else (also with spaces around a word) is refused.
#pragma once

#include "Src/QKN/CalcEngine/src/Value.h"

namespace qkn {

class BooleanValue : public Value {
public:
    // Blank, false.
    BooleanValue() : mFlag(false) {}
    explicit BooleanValue(bool flag) : mFlag(flag) { mBlank = false; }
    // These throw ConversionException for another text.
    explicit BooleanValue(const std::string& text);
    explicit BooleanValue(const char* text);
    BooleanValue(const BooleanValue& other) = default;
    BooleanValue& operator=(const BooleanValue& other) = default;
    BooleanValue& operator=(const std::string& text);
    BooleanValue& operator=(const char* text);
    BooleanValue& operator=(bool flag);
    ~BooleanValue() override;

    ValuePtr Clone() const override;
    std::string ToString() const override;
    bool Equals(const Value& other) const override;
    // A non-blank value is greater than a blank one, and true than false.
    bool Compare(const Value& other) const override;
    const BooleanValue& AsBoolean() const override { return *this; }
    BooleanValue& AsBoolean() override { return *this; }
    bool IsBoolean() const override { return true; }
    int32_t GetType() const override { return BOOLEAN_TYPE; }

    // Sets the flag from the text and makes the value non-blank; throws
    // ConversionException and changes nothing for another text.
    void Parse(const std::string& text);

    // The flag as stored, blank or not.
    bool GetValue() const noexcept { return mFlag; }
    bool GetBool() const { return !IsBlank() && mFlag; }
    bool IsFalse() const { return !IsBlank() && !mFlag; }
    // The conditions' name for IsFalse.
    bool IsFalseNotBlank() const { return IsFalse(); }
    bool IsFalseOrBlank() const { return IsBlank() || !mFlag; }
    // Blank only when both are; a blank side gives way to the other.
    BooleanValue operator||(const BooleanValue& other) const;

private:
    bool mFlag;
};

} // namespace qkn
