// Writing explanation text as XML: elements with text, calculated values, and
// inline lists joined with the separators of "ExplanationInfrastructureStrings".
#pragma once

#include "Src/QKN/CalcEngine/src/Explanation/ExplanationFragment.h"
#include "Src/QKN/CalcEngine/src/Value.h"

#include <pugixml.hpp>
#include <string>
#include <vector>

namespace qkn::explanation {

void AddTextElement(pugi::xml_node& parent, const char* name, const std::string& text);
void SetElementText(pugi::xml_node& node, const std::string& text);
// Multi-copy values as MultiCopy/Entry/(ID, Value) trees; numbers as Currency
// (kind 1) or Number; Date, String and Boolean by type.
void WriteValueXML(ValuePtr value, pugi::xml_node& parent);
void GetInfrastructureFragments(FragmentList& result, const NodeExplanation& explanation,
                                ExplanationGenerationContext& context, const std::string& key);
void JoinInline(FragmentList& result, const NodeExplanation& explanation, ExplanationGenerationContext& context,
                const std::vector<FragmentList>& items);

} // namespace qkn::explanation
