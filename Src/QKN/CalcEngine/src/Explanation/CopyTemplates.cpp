// The per-copy list templates, count wording, and the explanation's plain text.

#include "Src/QKN/CalcEngine/src/Explanation/CopyTemplates.h"

#include "Src/QKN/CalcEngine/src/Explanation/ExplanationExceptions.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationGenerationContext.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTemplate.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTextXML.h"
#include "Src/QKN/CalcEngine/src/Explanation/ListFragments.h"
#include "Src/QKN/CalcEngine/src/Explanation/NodeFragments.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/NodeExplanation.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/RelatedMultiCopy.h"

#include <algorithm>
#include <cstring>

namespace qkn::explanation {

// Builds explanation fragments that depend on the data: lists with one entry per copy of
// multi-copy inputs, wordings picked by a count, and friendly names and values. The copy keys come
// from CollectIterationKeys, which accepts several lists only if their keys match; GenerateCopies
// runs the inner templates once per key, and the bulleted and inline templates differ only in how
// they assemble the result. Constructors read and check the XML, so generation relies on complete
// settings. Template lists hold raw pointers that their owning object deletes.
// GetExplanationPlainText works the other way, flattening finished fragments to a string.
std::vector<std::string> CollectIterationKeys(const NodeExplanation& explanation, const std::vector<ListSource>& lists,
                                              std::vector<std::string>& inputIds)
{
    std::vector<std::string> keys;
    std::shared_ptr<MultiCopyValue> combined;
    for (const auto& list : lists) {
        const InputNodeDataPtr input = list.kind == ListSourceKind::Role ? explanation.GetInputByRole(list.text)
                                                                         : GetInputByPertinentData(explanation, list.text);
        // The id is recorded before the keys are compared, so after a mismatch exception inputIds
        // already holds the ids up to and including the offending input.
        inputIds.push_back(input->GetID());
        const MultiCopyValue& copies = input->GetValue()->AsMultiCopy();
        // The first list sets the keys. While the value held so far is blank, the next list
        // replaces it instead of being compared, so a leading blank input does not force a
        // mismatch. Its keys are cleared first, or they would mix with those of the replacement.
        if (!combined || combined->IsBlank()) {
            combined = std::make_shared<MultiCopyValue>(copies);
            keys.clear();
            for (const auto& copy : combined->GetCopies()) {
                keys.push_back(copy.first);
            }
            continue;
        }
        // Equal size plus containment of each held key means equal key sets, since map keys are
        // unique. {A, B} against {A, C} has the right size but fails on B; {A, B} against {A, B,
        // C} fails on size alone.
        const bool same = copies.GetCopies().size() == combined->GetCopies().size() &&
                          std::all_of(combined->GetCopies().begin(), combined->GetCopies().end(),
                                      [&](const auto& copy) { return copies.Contains(copy.first); });
        if (!same) {
            throw MismatchMultiCopyException("Cannot iterate over non-corresponding lists");
        }
    }
    return keys;
}

std::vector<std::string> CollectIterationKeys(const NodeExplanation& explanation, const std::vector<ListSource>& lists)
{
    std::vector<std::string> ignored;
    return CollectIterationKeys(explanation, lists, ignored);
}

namespace {

// Walks depth first and adds an element's own text before that of its children, so the result
// follows document order. The starting node's own text is not added, only what lies below it.
void AppendTexts(const pugi::xml_node& node, std::string& text)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        // The texts are joined as the fragments wrote them.
        text += ElementText(child);
        AppendTexts(child, text);
    }
}

} // namespace

// Goes through the XML form instead of asking each fragment for text, so the plain text follows
// whatever WriteFragmentsXML writes. The document is scratch and must live until AppendTexts is
// done, because the nodes are only handles into it.
std::string GetExplanationPlainText(const FragmentList& fragments)
{
    pugi::xml_document document;
    document.load_string("<ExplanationText/>");
    pugi::xml_node root = document.document_element();
    WriteFragmentsXML(fragments, root);
    std::string text;
    AppendTexts(root, text);
    return text;
}

MultiCopyListFragmentTemplate::MultiCopyListFragmentTemplate(const pugi::xml_node& element)
{
    for (pugi::xml_node list = element.child("List"); list; list = list.next_sibling("List")) {
        ListSource source;
        // Role is tried first, so a List with both children is read as a role and its
        // PertinentDataNodeID is ignored.
        if (const pugi::xml_node role = list.child("Role")) {
            source.text = ElementText(role);
        } else if (const pugi::xml_node key = list.child("PertinentDataNodeID")) {
            source.text = ElementText(key);
            source.kind = ListSourceKind::PertinentDataNodeID;
        } else {
            throw ExplanationInvalidConfigurationException(
                "List element in MultiCopy list fragment is missing Role or PertinentDataNodeID child");
        }
        mLists.push_back(source);
    }
    if (mLists.empty()) {
        throw ExplanationInvalidConfigurationException("Missing List elements for MultiCopy list fragment");
    }
    const pugi::xml_node templates = element.child("Template");
    if (!templates) {
        throw ExplanationInvalidConfigurationException("Missing Template element for MultiCopy list fragment");
    }
    // Created last, after the checks that can throw. The destructor does not run for a constructor
    // that throws, so templates made earlier would not be released by a later failure here.
    mTemplates = ExplanationFragmentTemplateFactory::Instance().CreateTextWithLinksTemplates(templates);
}

MultiCopyListFragmentTemplate::~MultiCopyListFragmentTemplate()
{
    DeleteTemplates(mTemplates);
}

// Each inner template gets the copy key, so one template list yields a separate fragment list per
// copy. Copies come out in the order of the keys.
std::vector<FragmentList> MultiCopyListFragmentTemplate::GenerateCopies(const NodeExplanation& explanation,
                                                                        ExplanationGenerationContext& context) const
{
    std::vector<FragmentList> copies;
    for (const auto& key : CollectIterationKeys(explanation, mLists)) {
        FragmentList fragments;
        for (const auto* inner : mTemplates) {
            fragments.push_back(inner->GenerateFragment(explanation, context, key));
        }
        // One non-blank fragment keeps the whole copy, including its blank fragments; a copy is
        // dropped only when nothing in it is non-blank. With no inner templates the test is false
        // and no copy is kept.
        if (std::any_of(fragments.begin(), fragments.end(), [](const FragmentPtr& f) { return !f->IsBlank(); })) {
            copies.push_back(std::move(fragments));
        }
    }
    return copies;
}

FragmentPtr MultiCopyBulletedListFragmentTemplate::GenerateFragment(const NodeExplanation& explanation,
                                                                    ExplanationGenerationContext& context) const
{
    FragmentList entries;
    int number = 0;
    for (auto& copy : GenerateCopies(explanation, context)) {
        // Numbers count the entries kept, not the copies of the input: if B of A, B and C is
        // blank, A gets 1 and C gets 2. The id therefore says nothing about the copy key.
        entries.push_back(std::make_shared<BulletedListEntryFragment>(MakeChildID(std::to_string(++number)), std::move(copy)));
    }
    return std::make_shared<BulletedListFragment>(GetID(), std::move(entries));
}

FragmentPtr MultiCopyListInlineFragmentTemplate::GenerateFragment(const NodeExplanation& explanation,
                                                                  ExplanationGenerationContext& context) const
{
    FragmentList joined;
    JoinInline(joined, explanation, context, GenerateCopies(explanation, context));
    // Runs once on the joined list rather than on each copy, so it has to come after JoinInline.
    ProcessFirstFragment(mProcessor, joined);
    return std::make_shared<ListOfExplanationFragmentsFragment>(GetID(), std::move(joined));
}

VariableTextFragmentTemplate::VariableTextFragmentTemplate(const pugi::xml_node& element)
    : TextAndLinkFragmentTemplate(element)
{
    // The order must match ValueSource, because the index is cast to the enum below.
    static const char* const kSources[] = {"Role", "PertinentDataNodeID", "NodeValue", "PertinentDataNodeIDListSize"};
    int found = 0;
    for (int i = 0; i < 4; ++i) {
        if (const pugi::xml_node child = element.child(kSources[i])) {
            // Only the first source found is stored; the count goes on so that a second one can be
            // rejected after the loop. The list-size key goes to mListKey, the other references to
            // mReference, and NodeValue needs no reference, so its text is not read.
            if (found++ == 0) {
                mSource = static_cast<ValueSource>(i);
                (i == ListSizeSource ? mListKey : mReference) = i == NodeValueSource ? std::string() : ElementText(child);
            }
        }
    }
    if (found > 1) {
        throw ExplanationInvalidConfigurationException(
            "VariableText can only have one of Role, PertinentDataNodeID, PertinentDataNodeIDListSize, or NodeValue defined");
    }
    if (found == 0) {
        throw ExplanationInvalidConfigurationException("No value node found for VariableText fragment. Expected one "
                                                       "of: Role, PertinentDataNodeID, PertinentDataNodeIDListSize, "
                                                       "NodeValue");
    }
    // The order must match TextCategory: the index becomes the key in mAlternatives that
    // GenerateFragment looks up.
    static const char* const kCategories[] = {"Zero", "One", "Many", "Blank"};
    const pugi::xml_node fallback = element.child("Default");
    try {
        for (int i = 0; i < 4; ++i) {
            pugi::xml_node wording = element.child(kCategories[i]);
            // A category's own wording wins over Default. With only Zero and Default given, One,
            // Many and Blank are each built from Default as separate lists, so deleting one list
            // does not touch another.
            if (!wording) {
                wording = fallback;
            }
            if (!wording) {
                throw ExplanationInvalidConfigurationException(std::string("VariableText fragment is missing ") +
                                                               kCategories[i] + " text and has no Default text");
            }
            mAlternatives[i] = ExplanationFragmentTemplateFactory::Instance().CreateTextWithLinksTemplates(wording);
        }
    } catch (...) {
        // The destructor will not run when the constructor throws, so the lists built for earlier
        // categories must be released here. If Many has no wording, those of Zero and One are
        // deleted before the exception goes on.
        for (auto& alternative : mAlternatives) {
            DeleteTemplates(alternative.second);
        }
        throw;
    }
}

VariableTextFragmentTemplate::~VariableTextFragmentTemplate()
{
    for (auto& alternative : mAlternatives) {
        DeleteTemplates(alternative.second);
    }
}

// Finds the count from the configured source, sorts it into a category and generates that
// category's wording. The wordings are generated without a copy key.
FragmentPtr VariableTextFragmentTemplate::GenerateFragment(const NodeExplanation& explanation,
                                                           ExplanationGenerationContext& context) const
{
    ValuePtr count;
    switch (mSource) {
    case RoleSource:
        count = explanation.GetInputByRole(mReference)->GetValue();
        break;
    case PertinentDataNodeIDSource:
        count = GetInputByPertinentData(explanation, mReference)->GetValue();
        break;
    case NodeValueSource:
        count = explanation.GetValue();
        break;
    case ListSizeSource: {
        std::string text;
        // The size is taken from the text as commas plus one: "a,b,c" has two commas and counts 3.
        // Empty text needs its own case, or it would count 1. A key that was not recorded gives a
        // default NumericValue instead of 0, which keeps it apart from an empty list.
        if (explanation.TryGetPertinentData(mListKey, text)) {
            count = std::make_shared<NumericValue>(
                text.empty() ? 0LL : 1LL + static_cast<long long>(std::count(text.begin(), text.end(), ',')));
        } else {
            count = std::make_shared<NumericValue>();
        }
        break;
    }
    }
    const NumericValue& number = count->AsNumeric();
    // Blank is tested before the comparisons. Many takes whatever is left, so 2 lands there, and
    // so does -1.
    const int32_t category = number.IsBlank()                   ? Blank
                             : number.Equals(NumericValue(0LL)) ? Zero
                             : number.Equals(NumericValue(1LL)) ? One
                                                                : Many;
    FragmentList fragments;
    // The constructor filled all four categories or threw, so at() finds its entry.
    for (const auto* wording : mAlternatives.at(category)) {
        fragments.push_back(wording->GenerateFragment(explanation, context));
    }
    return std::make_shared<ListOfExplanationFragmentsFragment>(GetID(), std::move(fragments));
}

FragmentPtr FriendlyNameNameFragmentTemplate::GenerateFragment(const NodeExplanation& explanation,
                                                               ExplanationGenerationContext& context) const
{
    // A linked copy keeps the id it is named by, not the id of the node that skipped to it.
    const std::string named = explanation.GetSkippedToIDForExplanationData();
    return std::make_shared<TextFragment>(GetID(), mProcessor.Process(context.GetFriendlyName(named)));
}

// The context, not the template, decides whether the value is shown as the node's own or as an
// input's, so one definition serves both uses. The value is processed before the kind is checked,
// and a kind other than 1 or 2 throws.
FragmentPtr FriendlyNameValueFragmentTemplate::GenerateFragment(const NodeExplanation& explanation,
                                                                ExplanationGenerationContext& context) const
{
    const int32_t kind = context.GetValueFragmentKind();
    ValuePtr shown = mProcessor.ProcessValue(explanation.GetValue(), context);
    if (kind == 1) {
        return std::make_shared<NodeValueFragment>(GetID(), std::move(shown));
    }
    if (kind == 2) {
        return std::make_shared<InputValueFragment>(GetID(), std::move(shown));
    }
    throw UnknownNodeValueFragmentType("Could not recognize node value type: " + std::to_string(kind));
}

} // namespace qkn::explanation
