// The family-member, spouse and dependant name templates.

#include "Src/QKN/CalcEngine/src/Explanation/FamilyNameTemplates.h"

#include "Src/QKN/CalcEngine/src/Explanation/ExplanationExceptions.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationGenerationContext.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTemplate.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTextXML.h"
#include "Src/QKN/CalcEngine/src/Explanation/ListFragments.h"
#include "Src/QKN/CalcEngine/src/Explanation/TableTemplates.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/NodeExplanation.h"

#include <boost/tokenizer.hpp>

#include <algorithm>
#include <cstring>
#include <vector>

namespace qkn::explanation {

namespace {

// Generates the names and pronouns of family members, and the link-and-reveal text pair.
// Constructors check the template element and throw on bad configuration, so GenerateFragment can
// rely on a valid name type. ReadType turns the "type" attribute into an index that is handed to
// the generation context, which supplies the words. The list template collects person ids, moves
// taxpayer and spouse to the front and leaves the joining to JoinInline. The order of this table
// must match the name type constants such as FirstName and HisHer, because the index is used as
// the constant.
const char* const kNameTypes[] = {"firstName", "lastName", "he-she", "him-her", "his-her", "his-hers"};

// The index of the "type" text among the name types; 0 when absent, -1 when unknown.
int32_t ReadType(const pugi::xml_node& element, std::string& text)
{
    // A missing attribute and an empty one differ: without it the result is FirstName and the
    // caller's text stays untouched, while type="" matches no name and ends in -1.
    const pugi::xml_attribute type = element.attribute("type");
    if (!type) {
        return FirstName;
    }
    text = type.value();
    // The bound repeats the size of kNameTypes, so both change together. The comparison is exact:
    // "his-her" gives 4, "His-Her" gives -1.
    for (int32_t i = 0; i < 6; ++i) {
        if (text == kNameTypes[i]) {
            return i;
        }
    }
    return -1;
}

FragmentList One(const std::string& id, const std::string& text)
{
    return FragmentList{std::make_shared<TextFragment>(id, text)};
}

std::vector<std::string> CopyKeysOf(const InputNodeDataPtr& input)
{
    std::vector<std::string> keys;
    // The value must be multi-copy. Only the keys are taken, in the order the copies are stored;
    // the copies' own values play no part.
    for (const auto& copy : input->GetValue()->AsMultiCopy().GetCopies()) {
        keys.push_back(copy.first);
    }
    return keys;
}

bool TakeFirst(std::vector<std::string>& ids, const std::string& id)
{
    // Removes the first match only and keeps the order of the rest. The result tells the caller
    // whether the person was in the list at all.
    const auto found = std::find(ids.begin(), ids.end(), id);
    if (found == ids.end()) {
        return false;
    }
    ids.erase(found);
    return true;
}

} // namespace

FamilyMemberNameFragmentTemplate::FamilyMemberNameFragmentTemplate(const pugi::xml_node& element)
    : SimpleTextFragmentTemplate(element)
{
    std::string text;
    mType = ReadType(element, text);
    // Rejects unknown names while the template is being built, so no negative type reaches the
    // context lookups.
    if (mType < 0) {
        throw InvalidExplanationTemplate("The value " + text + " is not a valid Type on SpouseName or DependentName node.");
    }
    mProcessor = TextProcessor(element);
}

FragmentPtr SpouseNameFragmentTemplate::GenerateFragment(const NodeExplanation&,
                                                         ExplanationGenerationContext& context) const
{
    return std::make_shared<TextFragment>(GetID(), mProcessor.Process(context.GetSpouseText(GetNameType())));
}

FragmentPtr DependentNameFragmentTemplate::GenerateFragment(const NodeExplanation& explanation,
                                                            ExplanationGenerationContext& context,
                                                            const std::string& instanceKey) const
{
    // An empty key means no particular copy was asked for, so the overload without a key picks the
    // id from the node instead. Both paths end in the same GetDependentText lookup.
    if (instanceKey.empty()) {
        return GenerateFragment(explanation, context);
    }
    return std::make_shared<TextFragment>(GetID(),
                                          mProcessor.Process(context.GetDependentText(GetNameType(), instanceKey, false)));
}

FragmentPtr DependentNameFragmentTemplate::GenerateFragment(const NodeExplanation& explanation,
                                                            ExplanationGenerationContext& context) const
{
    return std::make_shared<TextFragment>(
        GetID(), mProcessor.Process(context.GetDependentText(GetNameType(),
                                                             explanation.GetSkippedToIDForExplanationData(), false)));
}

FamilyMemberNameListFragmentTemplate::FamilyMemberNameListFragmentTemplate(const pugi::xml_node& element)
    : SimpleTextFragmentTemplate(element), mProcessor(element)
{
    // Counts the elements found, not their text, so exactly one source must be configured: Role
    // together with PertinentData gives 2 and is refused, as is 0.
    int present = 0;
    if (const pugi::xml_node role = element.child("Role")) {
        mRole = ElementText(role);
        ++present;
    }
    if (const pugi::xml_node key = element.child("PertinentDataNodeID")) {
        mPertinentDataNodeID = ElementText(key);
        ++present;
    }
    if (const pugi::xml_node datum = element.child("PertinentData")) {
        mPertinentData = ElementText(datum);
        ++present;
    }
    if (present == 0) {
        throw ExplanationInvalidConfigurationException("Missing input Role for Family Member Name List.");
    }
    if (present > 1) {
        throw ExplanationInvalidConfigurationException(
            "Family Member Name List can only have one of Role, PertinentDataNodeID or PertinentData.");
    }
    std::string text;
    mType = ReadType(element, text);
    // Also catches the -1 that ReadType returns for an unknown name, so no separate check is
    // needed. The other valid types, lastName, he-she and him-her, are refused here too.
    if (mType != FirstName && mType != HisHer && mType != HisHers) {
        throw InvalidExplanationTemplate("firstName, his-her, and his-hersare the only 3 types supported for "
                                         "FamilyMemberNameList");
    }
}

FragmentPtr FamilyMemberNameListFragmentTemplate::GenerateFragment(const NodeExplanation& explanation,
                                                                   ExplanationGenerationContext& context) const
{
    std::vector<std::string> ids;
    if (!mRole.empty()) {
        ids = CopyKeysOf(explanation.GetInputByRole(mRole));
    } else if (!mPertinentDataNodeID.empty()) {
        ids = CopyKeysOf(GetInputByPertinentData(explanation, mPertinentDataNodeID));
    } else if (!mPertinentData.empty()) {
        // The line is kept in a local because the tokenizer holds iterators into it; a temporary
        // would be gone before the fields are read. Commas split, except within double quotes or
        // after a backslash, so 1,"2,3",4 gives three ids. Spaces around a comma stay part of the
        // id.
        const std::string line = explanation.GetPertinentData(mPertinentData);
        const boost::tokenizer<boost::escaped_list_separator<char>> fields(line, boost::escaped_list_separator<char>());
        ids.assign(fields.begin(), fields.end());
    }
    const std::string taxpayer = context.LookupString("FamilyMemberDetails", "TAXPAYER_PERSON_ID");
    const std::string spouse = context.LookupString("FamilyMemberDetails", "SPOUSE_PERSON_ID");
    std::vector<FragmentList> items;
    // Taking these two out of ids fixes the order and keeps them from being looked up as
    // dependants below. With taxpayer T and spouse S, the ids c1, S, T come out as T, S, c1.
    if (TakeFirst(ids, taxpayer)) {
        items.push_back(One(GetID(), context.LookupTaxpayerPronoun(mType)));
    }
    if (TakeFirst(ids, spouse)) {
        items.push_back(One(GetID(), context.GetSpouseText(mType)));
    }
    for (const auto& id : ids) {
        items.push_back(One(GetID(), context.GetDependentText(mType, id, true)));
    }
    FragmentList joined;
    JoinInline(joined, explanation, context, items);
    // Runs after joining, so the processor sees the start of the whole phrase and not each name;
    // One stores the names unprocessed. If no ids were found, joined is still empty here.
    ProcessFirstFragment(mProcessor, joined);
    return std::make_shared<ListOfExplanationFragmentsFragment>(GetID(), std::move(joined));
}

void ProgressiveRevealFragment::WriteContent(pugi::xml_node& element) const
{
    // Both children are added before either is filled, which fixes their order in the output:
    // LinkText, then RevealedText.
    pugi::xml_node link = element.append_child("LinkText");
    pugi::xml_node revealed = element.append_child("RevealedText");
    if (!link) {
        throw ErrorGeneratingExplanationTextException("Unable to create LinkText for ProgressiveReveal");
    }
    if (!revealed) {
        throw ErrorGeneratingExplanationTextException("Unable to create RevealedText for ProgressiveReveal");
    }
    WriteFragmentsXML(mLinkText, link);
    WriteFragmentsXML(mRevealedText, revealed);
}

ProgressiveRevealFragmentTemplate::ProgressiveRevealFragmentTemplate(const pugi::xml_node& element)
    : ExplanationFragmentTemplate(element)
{
    const pugi::xml_node link = element.child("LinkText");
    const pugi::xml_node revealed = element.child("RevealedText");
    // Both checks come before any template is created, so throwing here leaves nothing to release.
    if (!link) {
        throw ExplanationInvalidConfigurationException("No LinkText defined for ProgressiveReveal fragment");
    }
    if (!revealed) {
        throw ExplanationInvalidConfigurationException("No RevealedText defined for ProgressiveReveal fragment");
    }
    const auto& factory = ExplanationFragmentTemplateFactory::Instance();
    // The link accepts only simple text templates, while the revealed part below may hold whatever
    // is allowed at the top level.
    mLinkTextTemplates = factory.CreateSimpleTextTemplates(link);
    // A constructor that throws never gets its destructor run, so the link templates already
    // created must be deleted here before the exception travels on.
    try {
        mRevealedTextTemplates = factory.CreateTemplates(revealed);
    } catch (...) {
        DeleteTemplates(mLinkTextTemplates);
        throw;
    }
}

ProgressiveRevealFragmentTemplate::~ProgressiveRevealFragmentTemplate()
{
    // The lists hold raw pointers owned by this object, so they have to be deleted explicitly.
    DeleteTemplates(mLinkTextTemplates);
    DeleteTemplates(mRevealedTextTemplates);
}

FragmentPtr ProgressiveRevealFragmentTemplate::GenerateFragment(const NodeExplanation& explanation,
                                                                ExplanationGenerationContext& context) const
{
    // Both parts are generated right away, the revealed one included, and then moved into the
    // fragment, which keeps them until WriteContent is called.
    FragmentList link;
    GenerateFragments(mLinkTextTemplates, explanation, context, link);
    FragmentList revealed;
    GenerateFragments(mRevealedTextTemplates, explanation, context, revealed);
    return std::make_shared<ProgressiveRevealFragment>(GetID(), std::move(link), std::move(revealed));
}

} // namespace qkn::explanation
