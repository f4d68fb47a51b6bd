// The whole of BooleanValue: cloned, shown, compared and parsed.

#include "Src/QKN/CalcEngine/src/BooleanValue.h"

#include <boost/algorithm/string/predicate.hpp>

namespace qkn {

BooleanValue::BooleanValue(const std::string& text) : mFlag(false)
{
    // An empty text goes through Parse too, so it gives a non-blank false, whereas the default
    // constructor gives a blank one.
    Parse(text);
}

BooleanValue::BooleanValue(const char* text) : mFlag(false)
{
    // A std::string must not be built from a null pointer, so null is parsed as the empty text and
    // ends as a non-blank false.
    Parse(text != nullptr ? std::string(text) : std::string());
}

BooleanValue& BooleanValue::operator=(const std::string& text)
{
    Parse(text);
    return *this;
}

BooleanValue& BooleanValue::operator=(const char* text)
{
    Parse(text != nullptr ? std::string(text) : std::string());
    return *this;
}

BooleanValue& BooleanValue::operator=(bool flag)
{
    mFlag = flag;
    mBlank = false;
    return *this;
}

BooleanValue::~BooleanValue() = default;

ValuePtr BooleanValue::Clone() const
{
    return std::make_shared<BooleanValue>(*this);
}

std::string BooleanValue::ToString() const
{
    if (mBlank)
        return std::string();
    return mFlag ? "true" : "false";
}

bool BooleanValue::Equals(const Value& other) const
{
    // Only the stored flags are compared, so a blank value whose flag is false equals a non-blank
    // false.
    return other.IsBoolean() && mFlag == other.AsBoolean().mFlag;
}

bool BooleanValue::Compare(const Value& other) const
{
    // This is a strict "greater than", so a blank value is greater than nothing, not even another
    // blank. Past this test the value is non-blank, which lets the next one rank even false above
    // a blank.
    if (!other.IsBoolean() || IsBlank())
        return false;
    if (other.IsBlank())
        return true;
    return mFlag && !other.AsBoolean().mFlag;
}

void BooleanValue::Parse(const std::string& text)
{
    using boost::algorithm::iequals;
    if (iequals(text, "true") || iequals(text, "X"))
        mFlag = true;
    else if (iequals(text, "false") || text.empty())
        mFlag = false;
    else
        throw ConversionException("Error converting string to BooleanValue.");
    mBlank = false;
}

BooleanValue BooleanValue::operator||(const BooleanValue& other) const
{
    // A blank side is no operand at all: blank with false gives a non-blank false, and only blank
    // with blank stays blank.
    if (mBlank && other.mBlank)
        return BooleanValue();
    if (mBlank)
        return BooleanValue(other.mFlag);
    if (other.mBlank)
        return BooleanValue(mFlag);
    return BooleanValue(mFlag || other.mFlag);
}

} // namespace qkn
