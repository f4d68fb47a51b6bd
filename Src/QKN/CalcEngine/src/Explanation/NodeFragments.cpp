// The node name, node value and pertinent-data fragments and their templates.

#include "Src/QKN/CalcEngine/src/Explanation/NodeFragments.h"

#include "Src/QKN/CalcEngine/src/Explanation/ExplanationExceptions.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationGenerationContext.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTextXML.h"
#include "Src/QKN/CalcEngine/src/NodeExplanation.h"
#include "Src/QKN/CalcEngine/src/StringValue.h"

namespace qkn::explanation {

// Turns the explained node into fragments, then writes their content as XML. Each template takes
// its settings from the configuration element once, and GenerateFragment combines them with the
// explanation passed in. The fragment keeps the result, so writing it later needs neither the
// explanation nor the context.
void NodeValueFragment::WriteContent(pugi::xml_node& element) const
{
    WriteValueXML(mValue, element);
}

void PertinentDataFragment::WriteContent(pugi::xml_node& element) const
{
    WriteValueXML(std::make_shared<StringValue>(mText), element);
}

NodeNameFragmentTemplate::NodeNameFragmentTemplate(const pugi::xml_node& element)
    : SimpleTextFragmentTemplate(element), mProcessor(element), mNameType(ReadNameType(element))
{
}

FragmentPtr NodeNameFragmentTemplate::GenerateFragment(const NodeExplanation& explanation,
                                                       ExplanationGenerationContext& context) const
{
    FragmentList phrase;
    // A name that can't be found ends the generation with an exception; a null return would merely
    // be skipped by GenerateFragments and leave a hole in the text.
    if (!context.GetFriendlyTextFragments(explanation.GetID(), mNameType, phrase)) {
        throw CannotExplainNodeException("Unable to get friendly phrase for the node id : " + explanation.GetID());
    }
    // Has to run before the return, which moves phrase into the fragment.
    ProcessFirstFragment(mProcessor, phrase);
    return std::make_shared<NodeNameFragment>(GetID(), std::move(phrase));
}

FragmentPtr NodeValueFragmentTemplate::GenerateFragment(const NodeExplanation& explanation,
                                                        ExplanationGenerationContext& context) const
{
    return std::make_shared<NodeValueFragment>(GetID(), mProcessor.ProcessValue(explanation.GetValue(), context));
}

// The recorded text is used as it stands: no processor is applied, and the context is not needed.
FragmentPtr PertinentDataFragmentTemplate::GenerateFragment(const NodeExplanation& explanation,
                                                            ExplanationGenerationContext&) const
{
    return std::make_shared<PertinentDataFragment>(GetID(), explanation.GetPertinentData(mKey));
}

} // namespace qkn::explanation
