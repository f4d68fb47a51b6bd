// The whole of StringValue: cloned, compared, cut and padded.

#include "Src/QKN/CalcEngine/src/StringValue.h"

namespace qkn {

StringValue& StringValue::operator=(const StringValue& other)
{
    // A hand-written assignment does not copy the base part by itself, so without this call the
    // state held in Value would keep its old contents beside the new text.
    Value::operator=(other);
    mText = other.mText;
    return *this;
}

StringValue& StringValue::operator=(const std::string& text)
{
    mText = text;
    // Assigning "" makes the value blank and "0" does not; the flag is set anew each time, so a
    // blank value recovers.
    mBlank = text.empty();
    return *this;
}

StringValue::~StringValue() = default;

ValuePtr StringValue::Clone() const
{
    return std::make_shared<StringValue>(*this);
}

bool StringValue::Equals(const Value& other) const
{
    // The type test comes first, so AsString is asked only of a string. The blank flag takes no
    // part.
    return other.IsString() && mText == other.AsString().mText;
}

bool StringValue::Compare(const Value& other) const
{
    // False does not mean "less": another kind, a blank left side and equal texts all give it. By
    // bytes "10" is not greater than "9".
    if (!other.IsString() || IsBlank())
        return false;
    if (other.IsBlank())
        return true;
    return mText > other.AsString().mText;
}

StringValue StringValue::SubString(uint32_t offset, uint32_t length) const
{
    const uint64_t n = mText.size();
    if (offset >= n)
        throw CalcException("Index Out of Bounds : SubString (0-based) offset (" + std::to_string(offset) +
                            ") is invalid. Full string length is " + std::to_string(n));
    // The sum is made in 64 bits: offset 5 with length 0xFFFFFFFE would wrap to 3 in 32 bits and
    // pass. For "abcdef", offset 2 and length 3 give "cde".
    if (length != TO_END && uint64_t(offset) + length > n)
        throw CalcException("Index Out of Bounds : SubString input combination is invalid. (0-based) offset = " +
                            std::to_string(offset) + ", subString length = " + std::to_string(length) +
                            " and full string length = " + std::to_string(n) + ".");
    return StringValue(length == TO_END ? mText.substr(offset) : mText.substr(offset, length));
}

StringValue StringValue::PadLeft(uint32_t width, const StringValue& pad) const
{
    // The width test also keeps the subtraction below from wrapping. Width 5, text "42" and pad
    // "0x" give "00042".
    if (pad.mText.empty() || width <= mText.size())
        return StringValue(mText);
    return StringValue(std::string(width - mText.size(), pad.mText[0]) + mText);
}

} // namespace qkn
