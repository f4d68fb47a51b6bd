// The input name, value and link fragments and their templates.

#include "Src/QKN/CalcEngine/src/Explanation/InputFragments.h"

#include "Src/QKN/CalcEngine/src/Explanation/ExplanationExceptions.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationGenerationContext.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTemplate.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTextXML.h"
#include "Src/QKN/CalcEngine/src/Explanation/InstanceIDs.h"
#include "Src/QKN/CalcEngine/src/Explanation/ListFragments.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/NodeExplanation.h"
#include "Src/QKN/CalcEngine/src/StringValue.h"

#include <cstring>

namespace qkn::explanation {

// An absent attribute reads as empty text, and an empty member switches its step off in
// ProcessValue.
ValueProcessor::ValueProcessor(const pugi::xml_node& element)
    : TextProcessor(element), mMapping(element.attribute("mapping").value()),
      mBlankText(element.attribute("blankText").value())
{
}

// The steps build on each other: mapping may produce a blank, the blank may be replaced by text,
// and the text is processed last. The value must not be null, as it is dereferenced on the way.
ValuePtr ValueProcessor::ProcessValue(ValuePtr value, TableLookupContext& context) const
{
    // With a mapping the result is a string whatever type came in, because the look-up uses the
    // value's text as its key. If the number 3 has no row in the table, it becomes a blank string
    // and then, if "blankText" is set, that text.
    if (!mMapping.empty()) {
        const std::string mapped = context.LookupString(mMapping, value->ToString());
        // A key the table lacks shows as blank, so "blankText" can stand in for it.
        value = mapped.empty() ? std::make_shared<StringValue>() : std::make_shared<StringValue>(mapped);
    }
    // Applies to a blank of any type, so a blank number can turn into a string here. The
    // replacement then goes through the text processing below like any other string.
    if (value->IsBlank() && !mBlankText.empty()) {
        value = std::make_shared<StringValue>(mBlankText);
    }
    return ProcessStringValue(*this, std::move(value));
}

ValuePtr ProcessStringValue(const TextProcessor& processor, ValuePtr value)
{
    // Null is let through and returned as null, unlike in ProcessValue.
    if (value && value->IsString()) {
        return std::make_shared<StringValue>(processor.Process(value->ToString()));
    }
    return value;
}

// The comparison is case-sensitive and a missing attribute reads as empty text, so "BaseName" and
// no attribute both give the phrase.
int32_t ReadNameType(const pugi::xml_node& element)
{
    return std::strcmp(element.attribute("nameType").value(), "baseName") == 0 ? BaseName : Phrase;
}

void InputNameFragment::WriteContent(pugi::xml_node& element) const
{
    WriteFragmentsXML(GetPhrase(), element);
}

void InputNameFragment::ProcessText(const TextProcessor& processor)
{
    // The phrase list is const here, so the list keeps its entries; a change can only be made to
    // the fragment that its first pointer refers to.
    ProcessFirstFragment(processor, GetPhrase());
}

// Writes two children in a fixed order, the name first and then the value. pugixml reports a
// failed append as a null node, not an exception, so each one is tested before it is written to.
void InputNameAndValueFragment::WriteContent(pugi::xml_node& element) const
{
    pugi::xml_node name = element.append_child("InputName");
    if (!name) {
        throw ErrorGeneratingExplanationTextException(std::string("Unable to create explanation node for ") +
                                                      GetElementName());
    }
    WriteFragmentsXML(GetPhrase(), name);
    pugi::xml_node value = element.append_child("InputValue");
    if (!value) {
        throw ErrorGeneratingExplanationTextException("Unable to add input value to InputNameAndValue fragment");
    }
    WriteValueXML(mValue, value);
}

void InputValueFragment::WriteContent(pugi::xml_node& element) const
{
    WriteValueXML(mValue, element);
}

// The context is used for this one question and not stored, so the fragment may outlive it. Later
// changes to what is explainable don't reach a link already built.
InputLinkFragment::InputLinkFragment(const std::string& id, const std::string& ref, FragmentList linkText,
                                     ExplanationGenerationContext& context)
    : TextAndLinkFragment(id), mRef(ref), mLinkable(context.IsExplainable(ref)), mLinkText(std::move(linkText))
{
}

// A link that leads nowhere adds no element of its own: its text goes straight into the parent,
// without the InputLink element or its Ref. WriteContent is thus not called from here for such a
// link.
void InputLinkFragment::WriteXML(pugi::xml_node& parent) const
{
    if (mLinkable) {
        ExplanationFragment::WriteXML(parent);
    } else {
        WriteFragmentsXML(mLinkText, parent);
    }
}

void InputLinkFragment::WriteContent(pugi::xml_node& element) const
{
    AddTextElement(element, "Ref", mRef);
    pugi::xml_node linkText = element.append_child("LinkText");
    if (!linkText) {
        throw ErrorGeneratingExplanationTextException("Unable to create <LinkText> for <InputLink>");
    }
    WriteFragmentsXML(mLinkText, linkText);
}

// Follows the same flag as WriteXML, so an input is reported as linked only if the output really
// holds a link to it.
std::set<std::string> InputLinkFragment::GetLinkedInputIDs() const
{
    return mLinkable ? std::set<std::string>{mRef} : std::set<std::string>();
}

// The flags are kept apart from the texts so that callers can tell an empty tag from an absent
// one, which the strings alone can't show.
InputSource ReadInputSource(const pugi::xml_node& element)
{
    InputSource source;
    if (const pugi::xml_node role = element.child("Role")) {
        source.hasRole = true;
        source.role = ElementText(role);
    }
    if (const pugi::xml_node key = element.child("PertinentDataNodeID")) {
        source.hasPertinentData = true;
        source.pertinentDataNodeID = ElementText(key);
    }
    return source;
}

// Requires exactly one source for the input, either a role or a pertinent data key, and a LinkText
// tag. GenerateFragment later tells the two sources apart by whether the role text is empty.
InputLinkFragmentTemplate::InputLinkFragmentTemplate(const pugi::xml_node& element)
    : TextAndLinkFragmentTemplate(element)
{
    const InputSource source = ReadInputSource(element);
    if (!source.hasRole && !source.hasPertinentData) {
        throw ExplanationInvalidConfigurationException("Missing input Role for InputLink.");
    }
    if (source.hasRole && source.hasPertinentData) {
        throw ExplanationInvalidConfigurationException("InputLink cannot have both Role and PertinentDataNodeID.");
    }
    const pugi::xml_node linkText = element.child("LinkText");
    if (!linkText) {
        throw ExplanationInvalidConfigurationException("Missing link text for InputLink.");
    }
    mRole = source.role;
    mPertinentDataNodeID = source.pertinentDataNodeID;
    // Done last on purpose of ownership: these are raw pointers freed in the destructor, and a
    // destructor does not run when its constructor throws. A check that throws after this line
    // would leak them.
    mLinkTextTemplates = ExplanationFragmentTemplateFactory::Instance().CreateSimpleTextTemplates(linkText);
}

// The link text templates belong to this object, unlike the borrowed ones that
// FriendlyNameDefinition::SelectPhrases puts into the same type of list.
InputLinkFragmentTemplate::~InputLinkFragmentTemplate()
{
    DeleteTemplates(mLinkTextTemplates);
}

FragmentPtr InputLinkFragmentTemplate::GenerateFragment(const NodeExplanation& explanation,
                                                        ExplanationGenerationContext& context) const
{
    // With a role the id comes from the input found. With a key the pertinent data is itself the
    // id, and no input is looked up for it here.
    const std::string inputId = !mRole.empty() ? explanation.GetInputByRole(mRole)->GetID()
                                               : explanation.GetPertinentData(mPertinentDataNodeID);
    FragmentList linkText;
    for (const auto* linkTemplate : mLinkTextTemplates) {
        linkText.push_back(linkTemplate->GenerateFragment(explanation, context));
    }
    return std::make_shared<InputLinkFragment>(GetID(), inputId, std::move(linkText), context);
}

InputNameFragmentTemplate::InputNameFragmentTemplate(const pugi::xml_node& element)
    : InputFragmentTemplate(element), mProcessor(element), mNameType(ReadNameType(element))
{
}

// Fetches the words in the form set by "nameType" and processes them. The failure text is passed
// in so that each caller keeps its own wording; the id is appended to it.
FragmentList InputNameFragmentTemplate::NameOf(const std::string& inputId, ExplanationGenerationContext& context,
                                               const char* failure) const
{
    FragmentList name;
    if (!context.GetFriendlyTextFragments(inputId, mNameType, name)) {
        throw CannotGetFriendlyText(failure + inputId);
    }
    ProcessFirstFragment(mProcessor, name);
    return name;
}

FragmentPtr InputNameFragmentTemplate::GenerateFragment(const NodeExplanation& explanation,
                                                        ExplanationGenerationContext& context) const
{
    const std::string inputId = explanation.GetInputByRole(GetRole())->GetID();
    return std::make_shared<InputNameFragment>(GetID(),
                                               NameOf(inputId, context, "Unable to get friendly Phrase for id: "));
}

// Wraps the name in a link. The link carries the template's own id and the name a child id, so the
// two can be told apart. Whether a link is really written is left to InputLinkFragment.
FragmentPtr InputNameAsLinkFragmentTemplate::GenerateFragment(const NodeExplanation& explanation,
                                                              ExplanationGenerationContext& context) const
{
    const std::string inputId = explanation.GetInputByRole(GetRole())->GetID();
    auto name = std::make_shared<InputNameFragment>(
        MakeChildID("InputName"), NameOf(inputId, context, "Unable to get friendly text for node id: "));
    return std::make_shared<InputLinkFragment>(GetID(), inputId, FragmentList{name}, context);
}

InputNameAndValueEntry MakeNameAndValue(const ValueProcessor& processor, const std::string& inputId, ValuePtr value,
                                        ExplanationGenerationContext& context)
{
    InputNameAndValueEntry entry;
    // No value is handed over with this request, so the name is not worded after the value shown
    // beside it.
    entry.name = context.GetFriendlyNameFragments(inputId, ValuePtr());
    // The value processor acts as a plain text processor here: mapping and "blankText" affect the
    // value alone, never the name.
    ProcessFirstFragment(processor, entry.name);
    entry.value = processor.ProcessValue(std::move(value), context);
    return entry;
}

InputNameAndValueFragmentTemplate::InputNameAndValueFragmentTemplate(const pugi::xml_node& element)
    : InputFragmentTemplate(element), mProcessor(element)
{
}

// Shared by the plain and the linked template, which differ in the fragment id they pass. The
// input's id is handed back so that the linked one needs no second look-up by role.
std::shared_ptr<InputNameAndValueFragment>
InputNameAndValueFragmentTemplate::Build(const NodeExplanation& explanation, ExplanationGenerationContext& context,
                                         const std::string& id, std::string& inputId) const
{
    const InputNodeDataPtr input = explanation.GetInputByRole(GetRole());
    inputId = input->GetID();
    InputNameAndValueEntry entry = MakeNameAndValue(mProcessor, inputId, input->GetValue(), context);
    return std::make_shared<InputNameAndValueFragment>(id, std::move(entry.name), std::move(entry.value));
}

FragmentPtr InputNameAndValueFragmentTemplate::GenerateFragment(const NodeExplanation& explanation,
                                                                ExplanationGenerationContext& context) const
{
    std::string inputId;
    return Build(explanation, context, GetID(), inputId);
}

FragmentPtr InputNameAndValueAsLinkFragmentTemplate::GenerateFragment(const NodeExplanation& explanation,
                                                                      ExplanationGenerationContext& context) const
{
    std::string inputId;
    // Must come before the link is made, since Build is what fills inputId.
    auto nameAndValue = Build(explanation, context, MakeChildID("InputNameAndValue"), inputId);
    return std::make_shared<InputLinkFragment>(GetID(), inputId, FragmentList{nameAndValue}, context);
}

// The role is the text of the element itself, not of a child tag as in ReadInputSource.
InputNameListInlineFragmentTemplate::InputNameListInlineFragmentTemplate(const pugi::xml_node& element)
    : SimpleTextFragmentTemplate(element), mRole(ElementText(element)), mProcessor(element),
      mNameType(ReadNameType(element))
{
}

FragmentPtr InputNameListInlineFragmentTemplate::GenerateFragment(const NodeExplanation& explanation,
                                                                  ExplanationGenerationContext& context) const
{
    std::vector<FragmentList> items;
    for (const auto& input : explanation.GetInputsByRole(mRole)) {
        FragmentList phrase;
        // One input without words stops the whole list with an exception; a sentence with a name
        // silently missing is not produced. The question list below goes on instead.
        if (!context.GetFriendlyTextFragments(input->GetID(), mNameType, phrase)) {
            throw CannotGetFriendlyText("Unable to get friendly Phrase for node id : " + input->GetID());
        }
        // JoinInline takes a list of fragments per item, so each name is wrapped in a list of one.
        items.push_back({std::make_shared<InputNameFragment>(MakeChildID("InputNameAndValue"), std::move(phrase))});
    }
    FragmentList joined;
    JoinInline(joined, explanation, context, items);
    // Runs once, after joining, so that processing applies to the start of the sentence. Doing it
    // per item would, for example, capitalise each name in the middle of the sentence.
    ProcessFirstFragment(mProcessor, joined);
    return std::make_shared<ListOfExplanationFragmentsFragment>(GetID(), std::move(joined));
}

InputNameQuestionListFragmentTemplate::InputNameQuestionListFragmentTemplate(const pugi::xml_node& element)
    : ExplanationFragmentTemplate(element), mRole(ElementText(element)), mProcessor(element)
{
}

FragmentPtr InputNameQuestionListFragmentTemplate::GenerateFragment(const NodeExplanation& explanation,
                                                                    ExplanationGenerationContext& context) const
{
    FragmentList entries;
    for (const auto& input : explanation.GetInputsByRole(mRole)) {
        const std::string& inputId = input->GetID();
        FragmentList question;
        if (!context.GetFriendlyTextFragments(inputId, Question, question)) {
            // An input with no question wording gets a blank fragment as its entry, so the result
            // still has one entry per input, in the order of the inputs.
            entries.push_back(std::make_shared<BlankExplanationFragment>());
            continue;
        }
        ProcessFirstFragment(mProcessor, question);
        // The input id goes into both child ids, which keeps the links and entries of different
        // inputs apart within one list.
        auto link =
            std::make_shared<InputLinkFragment>(MakeChildID(inputId, "InputLink"), inputId, std::move(question), context);
        entries.push_back(std::make_shared<BulletedListEntryFragment>(MakeChildID(inputId, "ListEntry"), FragmentList{link}));
    }
    return std::make_shared<BulletedListFragment>(GetID(), std::move(entries));
}

// The tests run from cheap to specific, and AsMultiCopy is reached only for a value that says it
// is multi-copy. In the other cases, an empty key, a null value or a key not held, the same
// pointer is returned; Shown depends on that.
ValuePtr CopyUnderKey(const ValuePtr& value, const std::string& instanceKey)
{
    if (!instanceKey.empty() && value && value->IsMultiCopy() && value->AsMultiCopy().Contains(instanceKey)) {
        return value->AsMultiCopy().GetValue(instanceKey);
    }
    return value;
}

InputValueFragmentTemplate::InputValueFragmentTemplate(const pugi::xml_node& element)
    : InputFragmentTemplate(element), mProcessor(element)
{
}

ValuePtr InputValueFragmentTemplate::Shown(const NodeExplanation& explanation, ExplanationGenerationContext& context,
                                           const std::string& instanceKey, std::string& inputId) const
{
    const InputNodeDataPtr input = explanation.GetInputByRole(GetRole());
    const ValuePtr whole = input->GetValue();
    const ValuePtr value = CopyUnderKey(whole, instanceKey);
    // Compares pointers, not contents: a difference means a copy was picked. With copies "1" and
    // "2", key "2" gives that copy and an id made for it, while key "9" gives the whole value and
    // the input's plain id.
    inputId = value != whole ? MakeMultiCopyInstanceID(input->GetID(), input->GetMultiCopyKeys(), instanceKey)
                             : input->GetID();
    // Processing comes after the comparison because it may replace the value with a new object,
    // which would look like a picked copy.
    return mProcessor.ProcessValue(value, context);
}

FragmentPtr InputValueFragmentTemplate::GenerateFragment(const NodeExplanation& explanation,
                                                         ExplanationGenerationContext& context,
                                                         const std::string& instanceKey) const
{
    // Needed only to satisfy Shown; the plain value fragment has no use for the id.
    std::string inputId;
    return std::make_shared<InputValueFragment>(GetID(), Shown(explanation, context, instanceKey, inputId));
}

FragmentPtr InputValueFragmentTemplate::GenerateFragment(const NodeExplanation& explanation,
                                                         ExplanationGenerationContext& context) const
{
    // The empty key means the whole value. The call is virtual, so
    // InputValueAsLinkFragmentTemplate, which overrides just the form with a key, also produces
    // its link when asked without one.
    return GenerateFragment(explanation, context, std::string());
}

FragmentPtr InputValueAsLinkFragmentTemplate::GenerateFragment(const NodeExplanation& explanation,
                                                               ExplanationGenerationContext& context,
                                                               const std::string& instanceKey) const
{
    std::string inputId;
    // Shown runs in this statement and sets inputId, which the link below needs. For a picked copy
    // the link therefore refers to that copy and not to the input as a whole.
    auto value = std::make_shared<InputValueFragment>(MakeChildID("InputValue"),
                                                      Shown(explanation, context, instanceKey, inputId));
    return std::make_shared<InputLinkFragment>(GetID(), inputId, FragmentList{value}, context);
}

} // namespace qkn::explanation
