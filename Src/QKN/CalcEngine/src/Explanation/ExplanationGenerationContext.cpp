// The whole of ExplanationGenerationContextImpl: lookups, friendly names and links of one rendering.

#include "Src/QKN/CalcEngine/src/Explanation/ExplanationGenerationContext.h"

#include "Src/QKN/CalcEngine/src/Explanation/ExplanationExceptions.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationGenerator.h"
#include "Src/QKN/CalcEngine/src/Explanation/InstanceIDs.h"
#include "Src/QKN/CalcEngine/src/NodeExplanation.h"
#include "Src/QKN/CalcEngine/src/PostProcessing.h"
#include "Src/QKN/CalcEngine/src/QKNDataSource.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"
#include "Src/QKN/CalcEngine/src/StringValue.h"
#include "System/src/URI.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <locale>

namespace qkn::explanation {

namespace {

// Answers what fragment templates ask while one explanation is rendered: table texts, friendly
// names, whether another node may be linked, and how to word the taxpayer, the spouse or a
// dependent. Texts and names come from the generator. Link decisions combine the skip map, the
// inputs of the current explanation and the map of known explanations. Wording for people reads
// form values through the current explanation's data source, at paths that are themselves looked
// up in tables, and falls back to table texts when a value is blank. Child contexts share
// everything with their parent except the explanation and the level.
const std::string kFamily = "FamilyMemberDetails";
const std::string kSpouseFallBack = "SpouseFallBackNames";
const std::string kTaxpayer = "TaxpayerPronouns";
const std::string kDependentFallBack = "DependentFallBackNames";
const std::string kRelationships = "RelationshipDetailsTable";
// Used both to build a path in ReadFamilyMemberDatum and to find the uuid in ReadDependentDatum,
// so the two must keep the same spelling.
const std::string kUuidOpen = "@uuid='";

std::string Upper(const std::string& text)
{
    std::string result = text;
    // A default-constructed locale is a copy of the current global one, so the resulting table
    // keys depend on that setting.
    const std::locale locale;
    for (char& c : result) {
        c = std::toupper(c, locale);
    }
    return result;
}

std::string Lower(const std::string& text)
{
    std::string result = text;
    const std::locale locale;
    for (char& c : result) {
        c = std::tolower(c, locale);
    }
    return result;
}

// Reads the environment on each call; an unset variable counts as off, and "TRUE" works as well as
// "true".
bool ShowAllLinks()
{
    const char* setting = std::getenv("EXPLANATION_SHOW_ALL_LINKS");
    return setting != nullptr && Lower(setting) == "true";
}

// A null value counts as blank, so callers can test a read result before they dereference it.
bool IsBlank(const ValuePtr& value)
{
    return !value || value->IsBlank();
}

std::string TextOf(const ValuePtr& value)
{
    return value ? value->ToString() : std::string();
}

// Ending of a relationship table key. Names share the he/she ending because a missing name is
// replaced by that wording; an unknown part adds nothing, leaving the bare relationship as the
// key.
const char* PartSuffix(int32_t part)
{
    switch (part) {
    case FirstName:
    case LastName:
    case HeShe:
        return "_HE_SHE";
    case HimHer:
        return "_HIM_HER";
    case HisHer:
        return "_HIS_HER";
    case HisHers:
        return "_HIS_HERS";
    default:
        return "";
    }
}

} // namespace

TableLookupContext::~TableLookupContext() = default;

// The context keeps the plain pointers it is given, so what they point to must outlive it. The
// generator and the explanation are dereferenced without a test and must not be null; the two maps
// may be null.
ExplanationGenerationContextImpl::ExplanationGenerationContextImpl(ExplanationGenerator* generator,
                                                                   const NodeExplanation* explanation,
                                                                   const SkipMap* skipMap,
                                                                   const ExplanationMap* explanations,
                                                                   std::string rootNodeId, const CalcTracer& tracer)
    : mGenerator(generator), mExplanation(explanation), mSkipMap(skipMap), mExplanations(explanations),
      mRootNodeId(std::move(rootNodeId)), mTracer(tracer)
{
}

// Takes the generator, maps, root id and tracer from the parent, so a nested explanation follows
// the same skip and link rules.
ExplanationGenerationContextImpl::ExplanationGenerationContextImpl(const ExplanationGenerationContextImpl& parent,
                                                                   const NodeExplanation* explanation, int32_t level)
    : mGenerator(parent.mGenerator), mExplanation(explanation), mSkipMap(parent.mSkipMap),
      mExplanations(parent.mExplanations), mLevel(level), mRootNodeId(parent.mRootNodeId), mTracer(parent.mTracer)
{
}

std::string ExplanationGenerationContextImpl::LookupString(const std::string& table, const std::string& key)
{
    return mGenerator->LookupString(table, key);
}

FragmentTemplateList ExplanationGenerationContextImpl::LookupText(const std::string& table, const std::string& key)
{
    return mGenerator->LookupText(table, key);
}

// The value argument is ignored; the fragments depend on the node id alone.
FragmentList ExplanationGenerationContextImpl::GetFriendlyNameFragments(const std::string& nodeId, ValuePtr)
{
    return mGenerator->GetFriendlyNameFragments(nodeId);
}

std::string ExplanationGenerationContextImpl::GetFriendlyName(const std::string& nodeId)
{
    return mGenerator->GetFriendlyName(nodeId);
}

// Makes a single lookup: the replacement id is not looked up again, and an id without an entry
// comes back unchanged.
std::string ExplanationGenerationContextImpl::GetIDAfterSkipProcessing(const std::string& nodeId)
{
    if (mSkipMap != nullptr) {
        const auto it = mSkipMap->find(nodeId);
        if (it != mSkipMap->end()) {
            return it->second.first;
        }
    }
    return nodeId;
}

// On false the output argument is left as it was, so callers must test the result before using it.
bool ExplanationGenerationContextImpl::FindExplanation(const std::string& nodeId,
                                                       std::shared_ptr<NodeExplanation>& explanation)
{
    if (mExplanations == nullptr) {
        return false;
    }
    const auto it = mExplanations->find(nodeId);
    if (it == mExplanations->end()) {
        return false;
    }
    explanation = it->second;
    return true;
}

// The child stores the address of the explanation, which must therefore live as long as the child
// does.
std::shared_ptr<ExplanationGenerationContext>
ExplanationGenerationContextImpl::CreateChildContext(const NodeExplanation& explanation, int32_t level)
{
    return std::shared_ptr<ExplanationGenerationContext>(
        new ExplanationGenerationContextImpl(*this, &explanation, level));
}

bool ExplanationGenerationContextImpl::GetFriendlyTextFragments(const std::string& nodeId, int32_t form,
                                                                FragmentList& fragments)
{
    // A question about another node is only worded when that node can be explained. The current
    // node is exempt, which also keeps it out of IsExplainable, where an id that is neither
    // skipped nor an input raises.
    if (form == Question && nodeId != mExplanation->GetID() && !IsExplainable(nodeId)) {
        return false;
    }
    return mGenerator->GetFriendlyText(nodeId, *mExplanation, *this, form, fragments);
}

// Finds the node's kind, its link id and its definition key, then applies three tests: kind, the
// do-not-explain setting and the link test. A skipped node is judged by its replacement's id and
// by the kind stored in the skip map; any other node must be an input of the current explanation.
bool ExplanationGenerationContextImpl::IsExplainable(const std::string& nodeId)
{
    int32_t kind = UNDEFINED_NODE_KIND;
    std::string linkId;
    std::string definitionKey;
    // Without a skip map this is only a placeholder iterator; the null test in the next condition
    // keeps it from being compared.
    const auto skipped = mSkipMap != nullptr ? mSkipMap->find(nodeId) : SkipMap::const_iterator();
    if (mSkipMap != nullptr && skipped != mSkipMap->end()) {
        kind = skipped->second.second;
        linkId = skipped->second.first;
        definitionKey = StripInstancePredicates(linkId);
    } else {
        definitionKey = StripInstancePredicates(nodeId);
        // Held in a local so that both ends of the search, and the iterator read after it, belong
        // to one list.
        const auto inputs = mExplanation->GetInputs();
        const auto input = std::find_if(inputs.begin(), inputs.end(), [&](const InputNodeDataPtr& candidate) {
            // Both sides are stripped before comparing, so a reference still matches an input
            // whose id differs only in its instance predicates.
            return StripInstancePredicates(candidate->GetID()) == definitionKey;
        });
        if (input == inputs.end()) {
            throw ErrorGeneratingExplanationTextException("Error determining if " + nodeId + " is explainable.");
        }
        kind = static_cast<int32_t>((*input)->GetNodeKind());
        // The link id keeps its predicates, because the link test uses it unstripped as the key of
        // the explanation map.
        linkId = nodeId;
    }
    if (kind != CALCULATED_NODE_KIND && kind != ERROR_CHECK_NODE_KIND) {
        return false;
    }
    if (mGenerator->IsDoNotExplain(definitionKey)) {
        return false;
    }
    return PassesLinkTest(linkId);
}

// The tests run in order and the first that applies decides. The environment switch comes first
// and so overrides even the error scenarios. Two refusals, a mismatch and a missing template, also
// write an error-level trace entry; an error in the calculation is refused without one.
bool ExplanationGenerationContextImpl::PassesLinkTest(const std::string& linkId)
{
    if (ShowAllLinks()) {
        return true;
    }
    std::shared_ptr<NodeExplanation> linked;
    // An explanation that is not in the map does not block the link. One that is found must not be
    // null, since it is dereferenced next.
    if (!FindExplanation(linkId, linked)) {
        return true;
    }
    const std::string scenario = linked->GetScenario();
    if (scenario == "EXPLANATION_ONLY_MISMATCH") {
        // Both data belong to this scenario: a missing one raises.
        const std::string legacy = linked->GetPertinentData("ExplanationOnlyLegacyValue");
        const std::string engine = linked->GetPertinentData("ExplanationOnlyQKNValue");
        mTracer.CreateEntry(ERROR_LEVEL)
            .AddQuotedField("Message", "explanation-only-mismatch")
            .AddQuotedField("NodeID", StripInstancePredicates(linkId))
            .AddQuotedField("IsLegacyValueBlank", legacy.empty() ? "true" : "false")
            .AddQuotedField("IsQKNValueBlank", engine.empty() ? "true" : "false")
            .Write();
        return false;
    }
    if (scenario == "ERROR_IN_CALCULATION") {
        return false;
    }
    // Either kind of template is enough: one specific to this explanation, or permission to use
    // the default one.
    if (mGenerator->HasSpecificTemplate(*linked) || linked->CanUseDefaultTemplate()) {
        return true;
    }
    mTracer.CreateEntry(ERROR_LEVEL)
        .AddQuotedField("Message", "Unable-to-find-explanation-template.")
        .AddQuotedField("NodeID", linkId)
        .AddQuotedField("GistName", linked->GetGist())
        .AddQuotedField("ScenarioName", scenario)
        .Write();
    return false;
}

ValuePtr ExplanationGenerationContextImpl::ReadFormValue(const std::string& xpath)
{
    auto source = mExplanation->GetDataSource();
    NodePostProcessing postProcessing;
    postProcessing.SetRounder(RounderFactory::GetInstance().GetNoOpRounder());
    return source->GetValue(xpath, STRING_TYPE, postProcessing);
}

// No name is read for the taxpayer, so both name parts get the he/she text.
std::string ExplanationGenerationContextImpl::LookupTaxpayerPronoun(int32_t part)
{
    switch (part) {
    case FirstName:
    case LastName:
    case HeShe:
        return LookupString(kTaxpayer, "TAXPAYER_PRONOUN_HE_SHE");
    case HimHer:
        return LookupString(kTaxpayer, "TAXPAYER_PRONOUN_HIM_HER");
    case HisHer:
        return LookupString(kTaxpayer, "TAXPAYER_PRONOUN_HIS_HER");
    case HisHers:
        return LookupString(kTaxpayer, "TAXPAYER_PRONOUN_HIS_HERS");
    default:
        return std::string();
    }
}

// Only the name parts read the form, each with its own fallback text; the pronouns come straight
// from the table.
std::string ExplanationGenerationContextImpl::GetSpouseText(int32_t part)
{
    switch (part) {
    case FirstName:
    case LastName: {
        const bool first = part == FirstName;
        const ValuePtr value =
            ReadFormValue(LookupString(kFamily, first ? "XPATH_TO_SPOUSE_FIRST_NAME" : "XPATH_TO_SPOUSE_LAST_NAME"));
        if (IsBlank(value)) {
            return LookupString(kSpouseFallBack,
                                first ? "SPOUSE_FALLBACK_FOR_FIRST_NAME" : "SPOUSE_FALLBACK_FOR_LAST_NAME");
        }
        return value->ToString();
    }
    case HeShe:
        return LookupString(kSpouseFallBack, "SPOUSE_HE_SHE");
    case HimHer:
        return LookupString(kSpouseFallBack, "SPOUSE_HIM_HER");
    case HisHer:
        return LookupString(kSpouseFallBack, "SPOUSE_HIS_HER");
    case HisHers:
        return LookupString(kSpouseFallBack, "SPOUSE_HIS_HERS");
    default:
        return std::string();
    }
}

// Joins a base path, a uuid predicate and a suffix. With base "/F/Dep", uuid "ab12" and suffix
// "/Name" the path is "/F/Dep[@uuid='ab12']/Name".
ValuePtr ExplanationGenerationContextImpl::ReadFamilyMemberDatum(const std::string& xpathKey, const std::string& uuid,
                                                                 const std::string& suffixKey)
{
    return ReadFormValue(LookupString(kFamily, xpathKey) + "[" + kUuidOpen + uuid + "']" +
                         LookupString(kFamily, suffixKey));
}

// Accepts a node reference with a uuid predicate or a bare uuid. A reference shows by its path
// which form to read; a bare uuid does not, so the detail form is tried first and the worksheet
// after it. The result may be blank or null, which the callers handle through IsBlank and TextOf.
ValuePtr ExplanationGenerationContextImpl::ReadDependentDatum(const std::string& dependent,
                                                              const std::string& detailSuffix,
                                                              const std::string& worksheetSuffix)
{
    const size_t open = dependent.find(kUuidOpen);
    if (open != std::string::npos) {
        // For "Dep[@uuid='ab12']" the marker is found at 4, so the uuid starts at 11 and ends
        // before 15, giving "ab12". Without the closing quote and bracket the rest of the text is
        // taken.
        const size_t start = open + kUuidOpen.size();
        const size_t end = dependent.find("']", start);
        const std::string uuid =
            dependent.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string detail = LookupString(kFamily, "XPATH_TO_DEPENDENT_DETAIL");
        const std::string worksheet = LookupString(kFamily, "XPATH_TO_DEPENDENT_WORKSHEET");
        // An unconfigured (empty) detail path is contained in every reference.
        if (dependent.find(detail) != std::string::npos) {
            return ReadFamilyMemberDatum("XPATH_TO_DEPENDENT_DETAIL", uuid, detailSuffix);
        }
        if (dependent.find(worksheet) != std::string::npos) {
            return ReadFamilyMemberDatum("XPATH_TO_DEPENDENT_WORKSHEET", uuid, worksheetSuffix);
        }
        throw InvalidStateException("Invalid Node ID used to look up dependent name. NodeID used is : " + dependent);
    }
    if (Velanor::Osk::Vmo::ServiceCommon::URI::IsUuid(dependent)) {
        ValuePtr value = ReadFamilyMemberDatum("XPATH_TO_DEPENDENT_DETAIL", dependent, detailSuffix);
        // The second read happens only when the detail form has nothing, so a value there wins
        // over the worksheet's.
        if (IsBlank(value)) {
            value = ReadFamilyMemberDatum("XPATH_TO_DEPENDENT_WORKSHEET", dependent, worksheetSuffix);
        }
        return value;
    }
    // Neither a predicate nor a uuid: no form is read and the caller gets a default string value
    // instead of null.
    return std::make_shared<StringValue>();
}

// Relationship "son" with the his/her part gives the key "SON_HIS_HER", or "UNNAMED_SON_HIS_HER"
// for an unnamed dependent.
std::string ExplanationGenerationContextImpl::RelationshipText(const std::string& relationship, int32_t part,
                                                               bool unnamed)
{
    return LookupString(kRelationships, std::string(unnamed ? "UNNAMED_" : "") + Upper(relationship) + PartSuffix(part));
}

// The relationship's gender comes from the table: if "DAUGHTER_GENDER" holds "Female", the key
// "DEPENDENT_HE_SHE" becomes "FEMALE_DEPENDENT_HE_SHE". Any other gender text, including none,
// gives an empty result, which tells the caller to try its next source.
std::string ExplanationGenerationContextImpl::GenderedFallback(const std::string& relationship, const std::string& key)
{
    std::string gender = Lower(LookupString(kRelationships, Upper(relationship) + "_GENDER"));
    if (gender == "male") {
        return LookupString(kDependentFallBack, "MALE_" + key);
    }
    if (gender == "female") {
        return LookupString(kDependentFallBack, "FEMALE_" + key);
    }
    return std::string();
}

std::string ExplanationGenerationContextImpl::DependentFallback(const std::string& key, bool unnamed)
{
    return LookupString(kDependentFallBack, std::string(unnamed ? "UNNAMED_" : "") + key);
}

// Each part works through a chain of sources until one gives text. Names try the form, then the
// relationship wording, then the general fallback. Pronouns try the gendered text first, unless
// the dependent is unnamed, then the first name, the relationship wording and the general
// fallback.
std::string ExplanationGenerationContextImpl::GetDependentText(int32_t part, const std::string& dependent,
                                                               bool unnamed)
{
    // These two are lambdas so that the form is read only when a chain reaches that step.
    const auto firstName = [&] {
        return ReadDependentDatum(dependent, "XPATH_SUFFIX_TO_DEPENDENT_DETAIL_FIRST_NAME",
                                  "XPATH_SUFFIX_TO_DEPENDENT_WORKSHEET_FIRST_NAME");
    };
    const auto relationship = [&] {
        return TextOf(ReadDependentDatum(dependent, "XPATH_SUFFIX_TO_DEPENDENT_DETAIL_RELATIONSHIP",
                                         "XPATH_SUFFIX_TO_DEPENDENT_WORKSHEET_RELATIONSHIP"));
    };
    switch (part) {
    case FirstName:
    case LastName: {
        const ValuePtr name = part == FirstName ? firstName()
                                                : ReadDependentDatum(dependent, "XPATH_SUFFIX_TO_DEPENDENT_DETAIL_LAST_NAME",
                                                                     "XPATH_SUFFIX_TO_DEPENDENT_WORKSHEET_LAST_NAME");
        if (!IsBlank(name)) {
            return name->ToString();
        }
        std::string result = RelationshipText(relationship(), HeShe, unnamed);
        return result.empty() ? DependentFallback("DEPENDENT_HE_SHE", unnamed) : result;
    }
    case HeShe:
    case HimHer: {
        // Read once and kept, because both the gendered text and the relationship wording may need
        // it.
        const std::string rel = relationship();
        std::string result;
        if (!unnamed) {
            result = GenderedFallback(rel, part == HeShe ? "DEPENDENT_HE_SHE" : "DEPENDENT_HIM_HER");
        }
        if (result.empty()) {
            result = TextOf(firstName());
        }
        if (result.empty()) {
            result = RelationshipText(rel, part, unnamed);
        }
        return result.empty() ? DependentFallback("DEPENDENT_HE_SHE", unnamed) : result;
    }
    case HisHer:
    case HisHers: {
        const std::string key = part == HisHer ? "DEPENDENT_HIS_HER" : "DEPENDENT_HIS_HERS";
        const std::string rel = relationship();
        std::string result;
        if (!unnamed) {
            result = GenderedFallback(rel, key);
        }
        if (result.empty()) {
            const ValuePtr name = firstName();
            // The suffix must not be added to a blank name: the result would then be the bare
            // suffix, which is not empty and would stop the later fallbacks. With the suffix "'s",
            // "Ann" becomes "Ann's".
            if (!IsBlank(name)) {
                result = name->ToString() + LookupString(kFamily, "POSSESSIVE_SUFFIX_TO_NAME");
            }
        }
        if (result.empty()) {
            result = RelationshipText(rel, part, unnamed);
        }
        return result.empty() ? DependentFallback(key, unnamed) : result;
    }
    default:
        return std::string();
    }
}

} // namespace qkn::explanation
