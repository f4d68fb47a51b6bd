// Explanation text written as XML: elements, values and inline lists.

#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTextXML.h"

#include "Src/QKN/CalcEngine/src/Explanation/ExplanationExceptions.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationGenerationContext.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"

namespace qkn::explanation {

namespace {

// Builds XML elements from text and calculated values, and joins lists of fragments into one
// inline run. Elements are created through AppendElement and filled through SetElementText, so a
// node that pugixml cannot add surfaces as an exception. WriteValueXML descends through multi-copy
// values until it reaches ones it can name by type. JoinInline works on fragments, not XML, and
// gets its separators from GetInfrastructureFragments, which looks them up in the table named
// here.
const char* const kInfrastructureTable = "ExplanationInfrastructureStrings";

pugi::xml_node AppendElement(pugi::xml_node& parent, const char* name)
{
    // pugixml reports a failed append with an empty handle, and later calls on such a handle
    // quietly do nothing, so it is tested here.
    pugi::xml_node element = parent.append_child(name);
    if (!element) {
        throw ErrorGeneratingExplanationTextException(std::string("Unable to add ") + name + " node.");
    }
    return element;
}

void Append(FragmentList& result, const FragmentList& items)
{
    result.insert(result.end(), items.begin(), items.end());
}

} // namespace

void AddTextElement(pugi::xml_node& parent, const char* name, const std::string& text)
{
    pugi::xml_node element = AppendElement(parent, name);
    SetElementText(element, text);
}

void SetElementText(pugi::xml_node& node, const std::string& text)
{
    // The text becomes an additional child: existing children stay, and a second call on the same
    // node leaves two text nodes.
    pugi::xml_node data = node.append_child(pugi::node_pcdata);
    if (!data) {
        throw ErrorGeneratingExplanationTextException("Unable to add data node to node.");
    }
    if (!data.set_value(text.c_str())) {
        throw ErrorGeneratingExplanationTextException("Unable to set value.");
    }
}

void WriteValueXML(ValuePtr value, pugi::xml_node& parent)
{
    // One multi-copy value becomes a tree: copies a and b give two Entry elements, each with its
    // ID and a Value. The recursion writes inside that Value, so a copy that is itself multi-copy
    // nests another MultiCopy there. Without copies, an empty MultiCopy remains.
    if (value->IsMultiCopy()) {
        pugi::xml_node multiCopy = AppendElement(parent, "MultiCopy");
        for (const auto& [key, copy] : value->AsMultiCopy().GetCopies()) {
            pugi::xml_node entry = AppendElement(multiCopy, "Entry");
            AddTextElement(entry, "ID", key);
            pugi::xml_node copyValue = AppendElement(entry, "Value");
            WriteValueXML(copy, copyValue);
        }
        return;
    }
    // Stays null only on the branch that throws, so AddTextElement below receives a real name.
    const char* name = nullptr;
    if (value->IsNumeric()) {
        name = value->AsNumeric().GetUnits() == 1 ? "Currency" : "Number";
    } else if (value->GetType() == DATE_TYPE) {
        name = "Date";
    } else if (value->GetType() == STRING_TYPE) {
        name = "String";
    } else if (value->GetType() == BOOLEAN_TYPE) {
        name = "Boolean";
    } else {
        throw ErrorGeneratingExplanationTextException("Unable to add value node.  Unknown type.");
    }
    AddTextElement(parent, name, value->ToString());
}

void GetInfrastructureFragments(FragmentList& result, const NodeExplanation& explanation,
                                ExplanationGenerationContext& context, const std::string& key)
{
    for (const auto* fragmentTemplate : context.LookupText(kInfrastructureTable, key)) {
        result.push_back(fragmentTemplate->GenerateFragment(explanation, context));
    }
}

void JoinInline(FragmentList& result, const NodeExplanation& explanation, ExplanationGenerationContext& context,
                const std::vector<FragmentList>& items)
{
    const size_t n = items.size();
    if (n == 0) {
        return;
    }
    if (n == 1) {
        Append(result, items[0]);
        return;
    }
    if (n == 2) {
        FragmentList separator;
        GetInfrastructureFragments(separator, explanation, context, "INLINE_SEPARATOR_EXACTLY_TWO_ITEMS");
        Append(result, items[0]);
        Append(result, separator);
        Append(result, items[1]);
        return;
    }
    // Both separators are generated once, and the same shared fragments are reused at each gap.
    // Items A, B, C, D come out as A, notLast, B, notLast, C, last, D.
    FragmentList notLast;
    FragmentList last;
    GetInfrastructureFragments(notLast, explanation, context, "INLINE_SEPARATOR_MORE_THAN_TWO_NOT_LAST");
    GetInfrastructureFragments(last, explanation, context, "INLINE_SEPARATOR_MORE_THAN_LAST");
    Append(result, items[0]);
    // Stops before the final item, which needs the other separator in front of it.
    for (size_t i = 1; i + 1 < n; ++i) {
        Append(result, notLast);
        Append(result, items[i]);
    }
    Append(result, last);
    Append(result, items[n - 1]);
}

} // namespace qkn::explanation
