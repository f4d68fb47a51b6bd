// The whole of FriendlyNameDefinition: definitions, families, skip-to targets and phrases read.

#include "Src/QKN/CalcEngine/src/Explanation/FriendlyNameDefinition.h"

#include "Src/QKN/CalcEngine/src/BooleanValue.h"
#include "Src/QKN/CalcEngine/src/CalculatedNode.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationExceptions.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationGenerationContext.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTemplate.h"
#include "Src/QKN/CalcEngine/src/GistDefinition.h"
#include "Src/QKN/CalcEngine/src/GistProxy.h"
#include "Src/QKN/CalcEngine/src/NodeExplanation.h"
#include "Src/QKN/CalcEngine/src/NodeSet.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"

namespace qkn::explanation {

namespace {

// Every template the list's children make; the first failure frees the ones made before it.
void ReadList(const pugi::xml_node& element, std::vector<std::unique_ptr<ExplanationFragmentTemplate>>& list)
{
    // The walk covers child nodes of any kind, not just elements, so a piece of plain text between
    // tags reaches the factory too. Order matters: the list keeps document order, which is the
    // order SelectPhrases hands out.
    const auto& factory = ExplanationFragmentTemplateFactory::Instance();
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
        list.emplace_back(factory.CreateFriendlyNameTemplate(child));
}

} // namespace

// Reads one entry according to its tag. A definition is delegated to ReadDefinition; a template
// needs a name and may carry both wording families directly. A throw from here leaves no object
// behind, and the families already read are freed with their unique pointers.
FriendlyNameDefinition::FriendlyNameDefinition(const pugi::xml_node& element)
{
    const std::string tag = element.name();
    if (tag == "NameDefinition") {
        ReadDefinition(element);
    } else if (tag == "NameTemplate") {
        // The check is for the tag itself, not its text, so an empty <Name> passes and leaves the
        // template name empty.
        const pugi::xml_node name = element.child("Name");
        if (!name)
            throw ExplanationInvalidConfigurationException(
                "There is a <NameTemplate> missing a <Name> tag in the friendly name file");
        mTemplateName = name.text().get();
        ReadFamily(element, true);
        ReadFamily(element, false);
        mIsNameTemplate = true;
    } else {
        throw ExplanationInvalidConfigurationException("Unexpected tag in the friendly name file: " + tag);
    }
    // Read for both kinds of entry. Without the attribute the flag keeps its default of false, so
    // a node is explained unless the entry says otherwise.
    if (const pugi::xml_attribute flag = element.attribute("doNotExplain"))
        mDoNotExplain = BooleanValue(std::string(flag.value())).GetBool();
}

FriendlyNameDefinition::~FriendlyNameDefinition() = default;

// Puts the id in front of the message, so callers start the rest with a space. It relies on mId
// being set already and never returns, which lets callers go on without an else branch.
void FriendlyNameDefinition::Fail(const std::string& rest) const
{
    throw ExplanationInvalidConfigurationException("The id " + mId + rest);
}

void FriendlyNameDefinition::ReadDefinition(const pugi::xml_node& element)
{
    const pugi::xml_node id = element.child("ID");
    if (!id)
        throw ExplanationInvalidConfigurationException(
            "There is an <NameDefinition> missing a <ID> tag in the friendly name file");
    // The id is stored before anything else is read, because Fail quotes it in the errors raised
    // by ReadFamily and ReadSkipTo.
    mId = id.text().get();
    if (const pugi::xml_node name = element.child("Name"))
        mName = name.text().get();
    // A <Template> tag takes the place of the entry's own wording: phrases or questions written
    // beside it are not read, and both families stay empty.
    if (const pugi::xml_node templateName = element.child("Template")) {
        mTemplateName = templateName.text().get();
    } else {
        ReadFamily(element, true);
        ReadFamily(element, false);
    }
    if (const pugi::xml_node skips = element.child("SkipToScenarios"))
        ReadSkipTo(skips);
}

// Fills one family from one of three layouts. With phrases false the tags looked for are
// Questions, BooleanQuestions and NumericQuestions. An entry with none of them is accepted; its
// family stays empty and SelectPhrases then returns false for that form.
void FriendlyNameDefinition::ReadFamily(const pugi::xml_node& element, bool phrases)
{
    const std::string word = phrases ? "Phrases" : "Questions";
    const std::string kind = phrases ? "phrase" : "question";
    const std::string plural = phrases ? "phrases" : "questions";
    Family& family = phrases ? mPhrases : mQuestions;
    const pugi::xml_node standard = element.child(word.c_str());
    const pugi::xml_node boolean = element.child(("Boolean" + word).c_str());
    const pugi::xml_node numeric = element.child(("Numeric" + word).c_str());
    const std::string moreThanOne = " has more than one type of " + kind + " defined in the friendly name file";
    // This test and the next together allow one layout at most: standard with numeric fails here,
    // boolean with numeric fails below.
    if (standard && (boolean || numeric))
        Fail(moreThanOne);
    if (boolean && numeric)
        Fail(moreThanOne);
    // Does not return, since Fail throws. The ReadList calls after each check can therefore count
    // on their sections being present.
    const auto missing = [&](const std::string& tag) {
        Fail(" is missing " + plural + " in <" + tag + "> in the friendly name file");
    };
    if (standard) {
        // The sections must exist but may be empty. An empty <Blank/> passes and gives an empty
        // list, which means no wording for a blank value rather than a configuration error.
        if (!standard.child("Standard") || !standard.child("Blank"))
            missing(word);
        ReadList(standard.child("Blank"), family.lists[BlankList]);
        ReadList(standard.child("Standard"), family.lists[StandardList]);
    } else if (boolean) {
        if (!boolean.child("True") || !boolean.child("False") || !boolean.child("Blank"))
            missing("Boolean" + word);
        ReadList(boolean.child("Blank"), family.lists[BlankList]);
        ReadList(boolean.child("False"), family.lists[FalseList]);
        ReadList(boolean.child("True"), family.lists[TrueList]);
    } else if (numeric) {
        if (!numeric.child("Zero") || !numeric.child("One") || !numeric.child("Many") || !numeric.child("Blank"))
            missing("Numeric" + word);
        ReadList(numeric.child("Blank"), family.lists[BlankList]);
        ReadList(numeric.child("Zero"), family.lists[ZeroList]);
        ReadList(numeric.child("One"), family.lists[OneList]);
        ReadList(numeric.child("Many"), family.lists[ManyList]);
    }
}

void FriendlyNameDefinition::ReadSkipTo(const pugi::xml_node& element)
{
    // Steps from one Scenario to the next by name, so other tags in between are passed over.
    // Records keep document order, which decides between two records for the same scenario.
    for (pugi::xml_node scenario = element.child("Scenario"); scenario; scenario = scenario.next_sibling("Scenario")) {
        SkipToScenario record;
        // pugixml gives empty text for a missing child, so the single test below catches both an
        // absent and an empty ID.
        record.scenario = scenario.child("ID").text().get();
        if (record.scenario.empty())
            Fail(" is missing an ID for a SkipTo Scenario in the friendly names file");
        const pugi::xml_node skipTo = scenario.child("SkipTo");
        if (!skipTo)
            Fail(" is missing a SkipTo for scenario " + record.scenario + " in the friendly names file");
        const pugi::xml_node role = skipTo.child("Role");
        const pugi::xml_node data = skipTo.child("PertinentDataNodeID");
        if (!role && !data)
            Fail(" must have a Role or PertinentDataNodeID in SkipTo in the friendly names file");
        if (role && data)
            Fail(" cannot have both Role and PertinentDataNodeID in SkipTo in the friendly names file");
        // Exactly one of the two tags is present by now, so testing the role alone settles both
        // the kind and which text is the target.
        record.kind = role ? Role : PertinentDataNodeID;
        record.target = role ? role.text().get() : data.text().get();
        mSkipTo.push_back(std::move(record));
    }
}

// Turns the value into one list index and returns that list. An empty choice is not replaced by
// another list; the caller learns of it through the result.
bool FriendlyNameDefinition::SelectPhrases(int32_t form, const ValuePtr& value, FragmentTemplateList& out) const
{
    const Family& family = form == Question ? mQuestions : mPhrases;
    // A null value counts as blank. The flag is worked out first so that the branches below don't
    // read the content of a blank value.
    const bool blank = !value || value->IsBlank();
    int chosen = StandardList;
    if (value && value->IsBoolean()) {
        chosen = blank ? BlankList : (value->AsBoolean().GetValue() ? TrueList : FalseList);
    } else if (value && value->IsNumeric() &&
               (!family.lists[ZeroList].empty() || !family.lists[OneList].empty() ||
                !family.lists[ManyList].empty())) {
        if (blank)
            chosen = BlankList;
        else if (*value == NumericValue(0LL))
            chosen = ZeroList;
        else if (*value == NumericValue(1LL))
            chosen = OneList;
        else
            chosen = ManyList;
    } else if (blank) {
        chosen = BlankList;
    }
    const TemplateList& list = family.lists[chosen];
    if (list.empty())
        return false;
    // Earlier contents of the caller's list are dropped. The pointers put in are borrowed from the
    // unique pointers held here, so they must not be deleted and are valid no longer than this
    // definition.
    out.clear();
    for (const auto& entry : list)
        out.push_back(entry.get());
    return true;
}

// The first record for the explanation's scenario wins and later ones are not looked at. When none
// matches, target is left as it was.
bool FriendlyNameDefinition::FindSkipToTarget(const NodeExplanation& explanation, std::string& target) const
{
    const std::string scenario = explanation.GetScenario();
    for (const SkipToScenario& record : mSkipTo) {
        if (record.scenario != scenario)
            continue;
        // A role leads straight to an input. A pertinent data target is a key: it is first turned
        // into a node id, and the input is then looked up by that id.
        const InputNodeDataPtr input =
            record.kind == Role ? explanation.GetInputByRole(record.target)
                                : explanation.GetInputByID(explanation.GetPertinentData(record.target));
        target = input->GetID();
        return true;
    }
    return false;
}

// Throws at the first bad record. It returns quietly when there is nothing to check against: the
// node is not in the set, is of another kind, or has no gist definition.
void FriendlyNameDefinition::ValidateSkipToScenarios(const NodeSet& nodeSet) const
{
    if (!nodeSet.HasNode(mId))
        return;
    Node& node = nodeSet.GetNodeByName(mId);
    // This kind check is what permits the static_cast below, which makes no check of its own at
    // run time.
    if (node.GetNodeKind() != CALCULATED_NODE && node.GetNodeKind() != ERROR_CHECK_NODE)
        return;
    const IGistProxy* gist = static_cast<CalculatedNode&>(node).GetGist();
    const GistDefinition* definition = gist != nullptr ? gist->GetGistDefinition() : nullptr;
    if (definition == nullptr)
        return;
    const std::string where = " referenced in SkipToScenarios for node " + mId + " in the friendly names file";
    for (const SkipToScenario& record : mSkipTo) {
        if (!definition->HasScenario(record.scenario))
            throw ExplanationInvalidConfigurationException("Unknown scenario " + record.scenario + where);
        if (record.kind == Role) {
            const GistInputRole* role = nullptr;
            // The first role of the name, as the gist's own look-ups find it.
            for (const GistInputRole& candidate : definition->GetInputRoles())
                if (candidate.GetName() == record.target) {
                    role = &candidate;
                    break;
                }
            if (role == nullptr)
                throw ExplanationInvalidConfigurationException("Unknown role " + record.target + where);
            // FindSkipToTarget asks for a single input by role, so a role that may hold several is
            // refused here. ZeroOrOne is accepted although the input may be absent.
            if (role->GetCardinality() != Cardinality::One && role->GetCardinality() != Cardinality::ZeroOrOne)
                throw ExplanationInvalidConfigurationException("Role " + record.target + where +
                                                               " may not have exactly one input");
        } else {
            // Only a place for the look-up to write to; the result that counts is whether the key
            // was found.
            GistPertinentData data("", 0);
            if (!definition->FindPertinentData(record.target, data))
                throw ExplanationInvalidConfigurationException("Unknown pertinent data " + record.target + where);
        }
    }
}

} // namespace qkn::explanation
