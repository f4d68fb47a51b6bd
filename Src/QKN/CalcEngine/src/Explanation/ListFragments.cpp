// The bulleted and plain list templates, input questions and pertinent-data input lists.

#include "Src/QKN/CalcEngine/src/Explanation/ListFragments.h"

#include "Src/QKN/CalcEngine/src/CalcInputData.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationExceptions.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationGenerationContext.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTemplate.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTextXML.h"
#include "Src/QKN/CalcEngine/src/Explanation/InstanceIDs.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/NodeExplanation.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace qkn::explanation {

// Turns configured templates into the fragment trees of an explanation: lists, their entries,
// links to inputs, and the names, values or questions shown in them. A template reads its settings
// from its XML element when constructed; GenerateFragment then takes inputs or pertinent data from
// the NodeExplanation, asks the context for friendly wording and nests the results. Lists of named
// inputs split the datum with SplitIdList and mostly wrap each input through LinkedEntry. A
// missing question leads to a blank or an omitted entry, while missing wording for a name throws.
// GenerateAll is the shared step for templates with child templates and keeps one fragment per
// template, blanks included, in template order.
FragmentList GenerateAll(const FragmentTemplateList& templates, const NodeExplanation& explanation,
                         ExplanationGenerationContext& context)
{
    FragmentList fragments;
    for (const auto* fragmentTemplate : templates) {
        fragments.push_back(fragmentTemplate->GenerateFragment(explanation, context));
    }
    return fragments;
}

BulletedListFragmentTemplate::BulletedListFragmentTemplate(const pugi::xml_node& element)
    : SimpleTextFragmentTemplate(element),
      mEntryTemplates(ExplanationFragmentTemplateFactory::Instance().CreateListEntryTemplates(element))
{
}

BulletedListFragmentTemplate::~BulletedListFragmentTemplate()
{
    // The constructor got these templates from the factory as plain pointers, so this object has
    // to release them itself.
    DeleteTemplates(mEntryTemplates);
}

FragmentPtr BulletedListFragmentTemplate::GenerateFragment(const NodeExplanation& explanation,
                                                           ExplanationGenerationContext& context) const
{
    // All entries are generated before the check, because only the finished fragments tell whether
    // an entry has something to show.
    FragmentList entries = GenerateAll(mEntryTemplates, explanation, context);
    for (const auto& entry : entries) {
        // The names are C strings, so == would compare addresses instead of text. One "ListEntry"
        // is enough to keep the whole list, including any blank fragments beside it. Moving
        // entries out from under the loop works only because the return ends the loop at once.
        if (std::strcmp(entry->GetElementName(), "ListEntry") == 0) {
            return std::make_shared<BulletedListFragment>(GetID(), std::move(entries));
        }
    }
    return std::make_shared<BlankExplanationFragment>();
}

BulletedListEntryFragmentTemplate::BulletedListEntryFragmentTemplate(const pugi::xml_node& element)
    : ListEntryFragmentTemplate(element),
      mChildTemplates(ExplanationFragmentTemplateFactory::Instance().CreateTextWithLinksTemplates(element))
{
}

BulletedListEntryFragmentTemplate::~BulletedListEntryFragmentTemplate()
{
    // These child templates are held as plain pointers too and are released with the entry that
    // created them.
    DeleteTemplates(mChildTemplates);
}

FragmentPtr BulletedListEntryFragmentTemplate::GenerateFragment(const NodeExplanation& explanation,
                                                                ExplanationGenerationContext& context) const
{
    // There is no check for blank children here: the result is a "ListEntry" whatever they
    // produce, and so it makes BulletedListFragmentTemplate keep its list.
    return std::make_shared<BulletedListEntryFragment>(GetID(), GenerateAll(mChildTemplates, explanation, context));
}

namespace {

// entry id <- link id <- the shown fragment, with ids made from the input id.
FragmentPtr LinkedEntry(const ExplanationFragmentTemplate& owner, const std::string& inputId, FragmentPtr shown,
                        ExplanationGenerationContext& context)
{
    // The link carries the plain input id as its target, while its own id and that of the entry
    // come from the owner's MakeChildID. The differing labels "InputLink" and "ListEntry" tell the
    // two levels apart for the same input.
    auto link =
        std::make_shared<InputLinkFragment>(owner.MakeChildID(inputId, "InputLink"), inputId, FragmentList{shown}, context);
    return std::make_shared<BulletedListEntryFragment>(owner.MakeChildID(inputId, "ListEntry"), FragmentList{link});
}

} // namespace

InputNameAndValueListAsLinksFragmentTemplate::InputNameAndValueListAsLinksFragmentTemplate(
    const pugi::xml_node& element)
    : InputFragmentTemplate(element), mProcessor(element)
{
}

FragmentPtr InputNameAndValueListAsLinksFragmentTemplate::GenerateFragment(const NodeExplanation& explanation,
                                                                           ExplanationGenerationContext& context) const
{
    // Ordered by id; the first input of an id stays.
    std::map<std::string, InputNameAndValueEntry> byId;
    for (const auto& input : explanation.GetInputs()) {
        // Inputs of another role and repeated ids are passed over before MakeNameAndValue, so no
        // wording or value is prepared for something that will not be shown.
        if (input->GetRole() != GetRole() || byId.count(input->GetID()) != 0) {
            continue;
        }
        byId.emplace(input->GetID(), MakeNameAndValue(mProcessor, input->GetID(), input->GetValue(), context));
    }
    FragmentList entries;
    // The map orders ids as text, so "N10" is listed before "N2". Name and value can be moved out
    // because the map is dropped after this loop.
    for (auto& [inputId, entry] : byId) {
        auto shown = std::make_shared<InputNameAndValueFragment>(MakeChildID(inputId, "InputNameAndValue"),
                                                                 std::move(entry.name), std::move(entry.value));
        entries.push_back(LinkedEntry(*this, inputId, shown, context));
    }
    // The list is returned even when no input has the role, unlike BulletedListFragmentTemplate,
    // which gives a blank when it has no entry.
    return std::make_shared<BulletedListFragment>(GetID(), std::move(entries));
}

ExplanationQuestionFragmentTemplate::ExplanationQuestionFragmentTemplate(const pugi::xml_node& element)
    : TextAndLinkFragmentTemplate(element)
{
    // Exactly one source must be configured, a role or a pertinent datum. Checking it in the
    // constructor makes a bad configuration fail when the template is built, before any
    // explanation is generated.
    const InputSource source = ReadInputSource(element);
    if (!source.hasRole && !source.hasPertinentData) {
        throw ExplanationInvalidConfigurationException("Missing input Role for Explanation Question.");
    }
    if (source.hasRole && source.hasPertinentData) {
        throw ExplanationInvalidConfigurationException("Multiple input Roles for Explanation question are not allowed.");
    }
    mRole = source.role;
    mPertinentDataNodeID = source.pertinentDataNodeID;
}

bool ExplanationQuestionFragmentTemplate::BuildQuestionLink(const NodeExplanation& explanation,
                                                            ExplanationGenerationContext& context,
                                                            const std::string& instanceKey, FragmentPtr& link) const
{
    // A non-empty role decides the lookup; otherwise the input is the one named by the pertinent
    // datum.
    const InputNodeDataPtr input = !mRole.empty() ? explanation.GetInputByRole(mRole)
                                                  : GetInputByPertinentData(explanation, mPertinentDataNodeID);
    std::string questionId = input->GetID();
    const ValuePtr value = input->GetValue();
    // CopyUnderKey handing back something other than the value it was given is the sign that a
    // copy was found under the key. Only then is the id qualified: "A/B" with key "7" becomes
    // "A/B[@uuid='7']". In the other case the question is that of the plain input.
    if (CopyUnderKey(value, instanceKey) != value) {
        questionId = MakeMultiCopyInstanceID(questionId, input->GetMultiCopyKeys(), instanceKey);
    }
    FragmentList question;
    // The wording is looked up under the possibly qualified id, and the link below targets that
    // same id. On failure link is left as it was, so callers must test the result before using it.
    if (!context.GetFriendlyTextFragments(questionId, Question, question)) {
        return false;
    }
    link = std::make_shared<InputLinkFragment>(GetID(), questionId, std::move(question), context);
    return true;
}

FragmentPtr ExplanationQuestionFragmentTemplate::GenerateFragment(const NodeExplanation& explanation,
                                                                  ExplanationGenerationContext& context,
                                                                  const std::string& instanceKey) const
{
    FragmentPtr link;
    // Without a question link is still null. A blank fragment is returned in its place because
    // users of the result, such as BulletedListFragmentTemplate, call methods on it without a null
    // check.
    if (BuildQuestionLink(explanation, context, instanceKey, link)) {
        return link;
    }
    return std::make_shared<BlankExplanationFragment>();
}

FragmentPtr ExplanationQuestionFragmentTemplate::GenerateFragment(const NodeExplanation& explanation,
                                                                  ExplanationGenerationContext& context) const
{
    // Both forms go through the keyed overload, so the link is built in one place.
    return GenerateFragment(explanation, context, std::string());
}

// The question template is built from the same element as the entry, so its check for exactly one
// input source applies to entries as well.
ExplanationQuestionEntryFragmentTemplate::ExplanationQuestionEntryFragmentTemplate(const pugi::xml_node& element)
    : ListEntryFragmentTemplate(element), mQuestion(element)
{
}

FragmentPtr ExplanationQuestionEntryFragmentTemplate::GenerateFragment(const NodeExplanation& explanation,
                                                                       ExplanationGenerationContext& context) const
{
    FragmentPtr link;
    // The entry is wrapped only around a real link, since BulletedListFragmentTemplate takes a
    // "ListEntry" as proof that its list has content.
    if (mQuestion.BuildQuestionLink(explanation, context, std::string(), link)) {
        return std::make_shared<BulletedListEntryFragment>(GetID(), FragmentList{link});
    }
    return std::make_shared<BlankExplanationFragment>();
}

std::vector<std::string> SplitIdList(const std::string& text)
{
    std::vector<std::string> items;
    size_t start = 0;
    // For "A, B, C" the separators are found at 1 and 4, start moves to 3 and then 6, and the rest
    // "C" is added after the loop. A comma without a space does not split, so "A,B" stays one
    // item.
    for (size_t separator = text.find(", "); separator != std::string::npos; separator = text.find(", ", start)) {
        items.push_back(text.substr(start, separator - start));
        start = separator + 2;
    }
    // Empty text gives no items and "A, " gives just "A". An empty piece in the middle is kept:
    // "A, , B" gives three items, the second one empty.
    if (start < text.size()) {
        items.push_back(text.substr(start));
    }
    return items;
}

// The element's text is the key under which the pertinent datum is later read, not wording to
// show.
PertinentDataInputNodeNameListFragmentTemplate::PertinentDataInputNodeNameListFragmentTemplate(
    const pugi::xml_node& element)
    : ExplanationFragmentTemplate(element), mKey(ElementText(element)), mProcessor(element),
      mNameType(ReadNameType(element))
{
}

FragmentPtr PertinentDataInputNodeNameListFragmentTemplate::GenerateFragment(const NodeExplanation& explanation,
                                                                             ExplanationGenerationContext& context) const
{
    FragmentList entries;
    for (const auto& item : SplitIdList(explanation.GetPertinentData(mKey))) {
        // SplitIdList can return empty pieces from the middle of the text; they name no input and
        // must not reach the lookup.
        if (item.empty()) {
            continue;
        }
        // CreateEntry is virtual and gets the id the input itself reports, not the text of the
        // item. A false result stops the whole list with an exception, so no input is dropped
        // silently in the base version.
        if (!CreateEntry(context, explanation.GetInputByID(item)->GetID(), entries)) {
            throw CannotGetFriendlyText("Unable to get Friendly Text for node id : " + item);
        }
    }
    return std::make_shared<BulletedListFragment>(GetID(), std::move(entries));
}

bool PertinentDataInputNodeNameListFragmentTemplate::CreateEntry(ExplanationGenerationContext& context,
                                                                 const std::string& inputId,
                                                                 FragmentList& entries) const
{
    FragmentList phrase;
    // Wording is fetched before anything is added, so a false result leaves entries unchanged.
    if (!context.GetFriendlyTextFragments(inputId, mNameType, phrase)) {
        return false;
    }
    // The processor has to run before the phrase is moved into the name fragment. Each entry
    // starts its own text, so each phrase is processed separately.
    ProcessFirstFragment(mProcessor, phrase);
    auto name = std::make_shared<InputNameFragment>(MakeChildID(inputId, "InputName"), std::move(phrase));
    entries.push_back(LinkedEntry(*this, inputId, name, context));
    return true;
}

bool PertinentDataInputNodeNameQuestionListFragmentTemplate::CreateEntry(ExplanationGenerationContext& context,
                                                                         const std::string& inputId,
                                                                         FragmentList& entries) const
{
    FragmentList question;
    // A missing question is no error here: the entry is left out and the result is still true,
    // which keeps the caller from throwing. The link holds the question directly, with no name
    // fragment between and no text processing.
    if (context.GetFriendlyTextFragments(inputId, Question, question)) {
        auto link = std::make_shared<InputLinkFragment>(MakeChildID(inputId, "InputLink"), inputId,
                                                        std::move(question), context);
        entries.push_back(std::make_shared<BulletedListEntryFragment>(MakeChildID(inputId, "ListEntry"),
                                                                      FragmentList{link}));
    }
    return true;
}

PertinentDataInputNodeNameListInlineFragmentTemplate::PertinentDataInputNodeNameListInlineFragmentTemplate(
    const pugi::xml_node& element)
    : SimpleTextFragmentTemplate(element), mKey(ElementText(element)), mProcessor(element),
      mNameType(ReadNameType(element))
{
}

FragmentPtr PertinentDataInputNodeNameListInlineFragmentTemplate::GenerateFragment(
    const NodeExplanation& explanation, ExplanationGenerationContext& context) const
{
    std::vector<FragmentList> groups;
    for (const auto& item : SplitIdList(explanation.GetPertinentData(mKey))) {
        const std::string inputId = explanation.GetInputByID(item)->GetID();
        FragmentList phrase;
        if (!context.GetFriendlyTextFragments(inputId, mNameType, phrase)) {
            throw CannotGetFriendlyText("Unable to get friendly Phrase for node id : " + item);
        }
        // Declared as the base pointer because the link below may take its place, with the name
        // fragment then held inside the link.
        FragmentPtr name = std::make_shared<InputNameFragment>(MakeChildID("InputName"), std::move(phrase));
        if (UsesLinks()) {
            name = std::make_shared<InputLinkFragment>(MakeChildID("InputLink"), inputId, FragmentList{name}, context);
        }
        // Each input becomes a group of its own, so JoinInline receives the inputs separately and
        // not as one flat run of fragments.
        groups.push_back({name});
    }
    FragmentList joined;
    JoinInline(joined, explanation, context, groups);
    // Processing waits until the names are joined, so it applies once, to the start of the
    // sentence, and not to the start of every name.
    ProcessFirstFragment(mProcessor, joined);
    return std::make_shared<ListOfExplanationFragmentsFragment>(GetID(), std::move(joined));
}

PertinentDataInputNodeNameFragmentTemplate::PertinentDataInputNodeNameFragmentTemplate(const pugi::xml_node& element)
    : SimpleTextFragmentTemplate(element), mKey(ElementText(element)), mProcessor(element),
      mNameType(ReadNameType(element))
{
}

FragmentPtr PertinentDataInputNodeNameFragmentTemplate::GenerateFragment(const NodeExplanation& explanation,
                                                                         ExplanationGenerationContext& context) const
{
    // The pertinent datum names a single input here, so its text is not split as it is for the
    // lists.
    const std::string inputId = GetInputByPertinentData(explanation, mKey)->GetID();
    FragmentList phrase;
    if (!context.GetFriendlyTextFragments(inputId, mNameType, phrase)) {
        throw CannotGetFriendlyText("Unable to get friendly Phrase for the node id : " + inputId);
    }
    // As in the lists, the phrase is processed first and then handed over to the fragment.
    ProcessFirstFragment(mProcessor, phrase);
    return std::make_shared<InputNameFragment>(GetID(), std::move(phrase));
}

PertinentDataInputNodeValueFragmentTemplate::PertinentDataInputNodeValueFragmentTemplate(const pugi::xml_node& element)
    : SimpleTextFragmentTemplate(element), mKey(ElementText(element)), mProcessor(element)
{
}

FragmentPtr PertinentDataInputNodeValueFragmentTemplate::GenerateFragment(const NodeExplanation& explanation,
                                                                          ExplanationGenerationContext& context,
                                                                          const std::string& instanceKey) const
{
    // The value is narrowed to the copy under the key before processing, so the processor sees one
    // copy instead of the whole value. If CopyUnderKey finds none, it is the input's full value
    // that is processed.
    const ValuePtr value = CopyUnderKey(GetInputByPertinentData(explanation, mKey)->GetValue(), instanceKey);
    return std::make_shared<InputValueFragment>(GetID(), mProcessor.ProcessValue(value, context));
}

FragmentPtr PertinentDataInputNodeValueFragmentTemplate::GenerateFragment(const NodeExplanation& explanation,
                                                                          ExplanationGenerationContext& context) const
{
    // Delegating keeps the lookup and the value processing the same for both forms.
    return GenerateFragment(explanation, context, std::string());
}

PertinentDataInputNodeNameAndValueListFragmentTemplate::PertinentDataInputNodeNameAndValueListFragmentTemplate(
    const pugi::xml_node& element)
    : ExplanationFragmentTemplate(element), mKey(ElementText(element)), mProcessor(element),
      mNameType(ReadNameType(element))
{
}

FragmentPtr PertinentDataInputNodeNameAndValueListFragmentTemplate::GenerateFragment(
    const NodeExplanation& explanation, ExplanationGenerationContext& context) const
{
    FragmentList entries;
    const std::string text = explanation.GetPertinentData(mKey);
    // The inputs are kept in one local vector because the search below needs its begin and end
    // from the same container; it also saves fetching them again for each item.
    const std::vector<InputNodeDataPtr> inputs = explanation.GetInputs();
    for (const auto& item : SplitIdList(text)) {
        FragmentList phrase;
        // Wording is requested with the item's text before the input is looked up, so an id
        // lacking both is reported as having no phrase, not as unknown.
        if (!context.GetFriendlyTextFragments(item, mNameType, phrase)) {
            throw CannotExplainNodeException("Unable to get explanation phrase for id : " + item);
        }
        ProcessFirstFragment(mProcessor, phrase);
        // The first input recorded under exactly this id; none fails like an unknown id.
        const auto input = std::find_if(inputs.begin(), inputs.end(),
                                        [&](const InputNodeDataPtr& candidate) { return candidate->GetID() == item; });
        if (input == inputs.end()) {
            throw UnknownInputException("NodeExplanationImpl cannot find an input with the ID of " + item);
        }
        // Entries follow the order of the text, and an id named twice is listed twice, unlike the
        // role-based list, which sorts by id and drops repeats.
        const ValuePtr value = mProcessor.ProcessValue((*input)->GetValue(), context);
        auto shown =
            std::make_shared<InputNameAndValueFragment>(MakeChildID(item, "InputNameAndValue"), std::move(phrase), value);
        entries.push_back(LinkedEntry(*this, item, shown, context));
    }
    return std::make_shared<BulletedListFragment>(GetID(), std::move(entries));
}

} // namespace qkn::explanation
