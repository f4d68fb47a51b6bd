// The destructor of NodeExplanationContext.

#include "Src/QKN/CalcEngine/src/NodeExplanationContext.h"

#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"

namespace qkn {

// Reduces each richer form of pertinent data to text and passes it to the string overload of
// AddPertinentData, which the derived context overrides, so that overload alone decides what is
// kept.
NodeExplanationContext::~NodeExplanationContext() = default;

void NodeExplanationContext::AddPertinentData(const std::string& key, ValuePtr value)
{
    // The pointer is dereferenced at once, so callers must pass a value.
    AddPertinentData(key, value->ToString());
}

void NodeExplanationContext::AddPertinentData(const std::string& key, const Value& value)
{
    AddPertinentData(key, value.ToString());
}

void NodeExplanationContext::AddPertinentData(const std::string& key, const NumericValue& number,
                                              const Rounder& rounder)
{
    const ValuePtr rounded = rounder.Round(std::make_shared<NumericValue>(number));
    AddPertinentData(key, rounded->AsNumeric().ToString());
}

void NodeExplanationContext::AddPertinentDataList(const std::string& key, const std::vector<std::string>& texts)
{
    std::string joined;
    // The separator depends on the text so far, not on position: "a", "b" gives "a, b", while "",
    // "a" gives "a".
    for (const std::string& text : texts)
        joined += (joined.empty() ? "" : ", ") + text;
    AddPertinentData(key, joined);
}

} // namespace qkn
