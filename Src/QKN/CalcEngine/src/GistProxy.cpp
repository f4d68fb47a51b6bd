// GistProxy: a node's roles and configuration loaded, its outputs and explanation templates.

#include "Src/QKN/CalcEngine/src/GistProxy.h"

#include "Src/QKN/CalcEngine/src/CalcContext.h"
#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/CalcInputData.h"
#include "Src/QKN/CalcEngine/src/CalcStatics.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTemplate.h"
#include "Src/QKN/CalcEngine/src/GistDefinition.h"
#include "Src/QKN/CalcEngine/src/GistElement.h"
#include "Src/QKN/CalcEngine/src/GistRecords.h"
#include "Src/QKN/CalcEngine/src/GistValueRecords.h"
#include "Src/QKN/CalcEngine/src/LoadFromContext.h"
#include "Src/QKN/CalcEngine/src/PostProcessing.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"

#include <pugixml.hpp>

#include <vector>

namespace qkn {

namespace {

// The item's name is a path below the configuration element; a plain name selects its children of that name.
std::vector<pugi::xml_node> Selected(const pugi::xml_node& configuration, const std::string& gist,
                                     const std::string& name)
{
    std::vector<pugi::xml_node> nodes;
    // A node without a Configuration element gives an empty list here, so whether absence is
    // allowed is left to CheckCount and the item's cardinality.
    if (!configuration)
        return nodes;
    pugi::xpath_node_set hits;
    try {
        // The name is compiled as XPath: "Fees/Fee" reaches grandchildren, and a malformed
        // expression throws pugixml's own exception, turned below into the one the rest of the
        // load uses.
        hits = configuration.select_nodes(name.c_str());
    } catch (const pugi::xpath_exception&) {
        throw InvalidCalcNodeXMLException("Configuration item " + name + " of gist " + gist + " is not a valid path");
    }
    // An XPath result set carries no promised order. Sorting puts the hits in document order, so
    // the rows of a list item follow the order in which they were written.
    hits.sort();
    // A path can also hit attributes, for which node() is null. Those are dropped and so don't
    // count towards the cardinality.
    for (const pugi::xpath_node& hit : hits)
        if (hit.node())
            nodes.push_back(hit.node());
    return nodes;
}

// Checks how many elements were found, not what they hold: a blank scalar element counts as one
// here and is refused later when its text is read. ZeroToMany takes the default branch, where any
// count passes. With two elements, One and ZeroOrOne throw while OneToMany passes.
void CheckCount(const std::string& gist, const GistConfiguration& item, size_t count)
{
    switch (item.GetCardinality()) {
    case Cardinality::One:
        if (count != 1)
            throw InvalidCalcNodeXMLException(gist + " must have exactly one " + item.GetName());
        break;
    case Cardinality::ZeroOrOne:
        if (count > 1)
            throw InvalidCalcNodeXMLException(gist + " must have at most one " + item.GetName());
        break;
    case Cardinality::OneToMany:
        if (count < 1)
            throw InvalidCalcNodeXMLException(gist + " must have at least one " + item.GetName());
        break;
    default: break;
    }
}

// Node ids travel as plain strings. Struct items are handled before this is called, and an
// unrecognised type becomes UNKNOWN_TYPE rather than an error at this point.
int32_t ScalarValueType(uint32_t configurationType)
{
    switch (configurationType) {
    case GistConfiguration::Date: return DATE_TYPE;
    case GistConfiguration::Numeric: return NUMERIC_TYPE;
    case GistConfiguration::Boolean: return BOOLEAN_TYPE;
    case GistConfiguration::String:
    case GistConfiguration::NodeID: return STRING_TYPE;
    default: return UNKNOWN_TYPE;
    }
}

// Decides the shape an item is stored in: a bare value or struct when true, otherwise a list, even
// if only one element was found.
bool Single(Cardinality::Type cardinality)
{
    return cardinality == Cardinality::One || cardinality == Cardinality::ZeroOrOne;
}

} // namespace

IGistProxy::~IGistProxy() = default;

namespace {
// Carries the failure record past IGistProxy::Calculate, whose signature has no place for it. It
// is per thread, so a hold on one thread doesn't change how another reports failures, and the
// record stays owned by whoever made the hold.
thread_local GistCallFailure* tHeldFailure = nullptr;
}

// The previous pointer is saved before the new one replaces it, so holds nest. A null failure is a
// real setting too: it hides an outer hold, and failures are thrown again until this one ends.
GistFailureHold::GistFailureHold(GistCallFailure* failure) noexcept : mPrevious(tHeldFailure)
{
    tHeldFailure = failure;
}

// Restoring is right only if holds end in reverse order on the thread that made them, which scoped
// local objects ensure.
GistFailureHold::~GistFailureHold() { tHeldFailure = mPrevious; }

GistCallFailure* GistFailureHold::Current() noexcept { return tHeldFailure; }

// The hold lasts exactly as long as the call and is lifted on an exception too. It is set even
// when the context has no record, so a nested run follows its own context and not the hold of an
// outer one.
void RunGist(IGistProxy& gist, ValuePtr& value, const std::string& nodeId, const CalcInputData& inputs,
             const GistNamedValueSink& sink, GistExplanationReceiver* explanation, const CalcContext& context)
{
    const GistFailureHold hold(context.HeldGistFailure());
    gist.Calculate(value, nodeId, inputs, sink, explanation);
}

bool HoldsGistFailure(const CalcContext& context)
{
    const GistCallFailure* held = context.HeldGistFailure();
    return held != nullptr && held->Failed();
}

GistProxy::GistProxy(std::string gistName) : mName(std::move(gistName)) {}

// The entries are owned by the proxy, and the count has to stay paired with the pointer because
// the release needs both.
GistProxy::~GistProxy()
{
    if (mConfiguration != nullptr)
        FreeGistConfigEntries(mConfiguration, mConfigurationCount);
}

const std::string& GistProxy::OverriddenTemplate() { return OVERRIDDEN_TEMPLATE_TEXT; }

const std::string& GistProxy::ErrorTemplate() { return ERROR_IN_CALCULATION_TEMPLATE_TEXT; }

const std::string& GistProxy::ExplanationOnlyTemplate() { return EXPLANATION_ONLY_MISMATCH_TEMPLATE_TEXT; }

const std::string& GistProxy::FallbackTemplate() { return NO_SAMPLE_TEXT_TEMPLATE_TEXT; }

void GistProxy::CreateOutputValue(ValuePtr& value) const { value = CreateValue(mOutputType); }

bool GistProxy::HasSubExplanations() const { return mDefinition != nullptr && mDefinition->HasSubExplanations(); }

// Reads roles first, then configuration into local maps, and swaps in the new records only once
// every item has been read. A throw before the swap leaves the earlier configuration and
// definition in place.
void GistProxy::Load(LoadFromContext& context)
{
    const GistDefinition& definition = context.GetGistDefinition(mName);
    for (const GistInputRole& role : definition.GetInputRoles()) {
        // emplace keeps the first type seen for a role name; a repeated name doesn't replace it.
        mRoleTypes.emplace(role.GetName(), static_cast<int32_t>(role.GetValueType()));
        switch (role.GetCardinality()) {
        case Cardinality::One: context.LoadOneRole(role.GetName()); break;
        case Cardinality::ZeroOrOne: context.LoadZeroOrOneRole(role.GetName()); break;
        case Cardinality::OneToMany: context.LoadOneToManyRole(role.GetName()); break;
        case Cardinality::ZeroToMany: context.LoadZeroToManyRole(role.GetName()); break;
        default:
            throw GistDefinitionException("Unrecognized cardinality: " +
                                          std::to_string(static_cast<uint32_t>(role.GetCardinality())));
        }
    }
    mOutputType = static_cast<int32_t>(definition.GetOutputType());
    const pugi::xml_node configuration = context.GetGistNode().child("Configuration");

    // Single scalars go by name into the first map; structs and lists of either kind go into the
    // second.
    std::map<std::string, ValuePtr> scalars;
    std::map<std::string, ElementPtr> structs;
    NodePostProcessing noRounding;
    noRounding.SetRounder(RounderFactory::GetInstance().GetNoOpRounder());
    for (const GistConfiguration& item : definition.GetConfigurations()) {
        const std::string& name = item.GetName();
        const std::vector<pugi::xml_node> nodes = Selected(configuration, mName, name);
        CheckCount(mName, item, nodes.size());
        if (item.GetType() == GistConfiguration::Struct) {
            try {
                auto read = [&](const pugi::xml_node& node) {
                    std::vector<ElementPtr> fields;
                    item.ReadItems(fields, node, mName);
                    return std::make_shared<StructElement>(name, fields);
                };
                if (Single(item.GetCardinality())) {
                    // Only an absent ZeroOrOne struct gets here without a node, as CheckCount has
                    // refused a missing One. It is read from a null node and still gets an entry,
                    // whereas an absent scalar gets none.
                    structs.emplace(name, read(nodes.empty() ? pugi::xml_node() : nodes.front()));
                } else {
                    // Each element becomes a struct of its own inside an outer struct of the same
                    // name. No elements give an outer struct without rows.
                    std::vector<ElementPtr> rows;
                    for (const pugi::xml_node& node : nodes)
                        rows.push_back(read(node));
                    structs.emplace(name, std::make_shared<StructElement>(name, rows));
                }
            } catch (const CalcException& e) {
                throw InvalidCalcNodeXMLException("Error loading configuration item: " + name + " within gist " +
                                                  mName + "\n" + e.what());
            }
            continue;
        }
        const int32_t type = ScalarValueType(item.GetType());
        // The blank check stands outside the try, so its message goes out as it is, while
        // conversion errors are wrapped with the item and gist names.
        auto value = [&](const pugi::xml_node& node) {
            const std::string text = FirstChildText(node);
            if (text.empty())
                throw InvalidCalcNodeXMLException(name + " contains a blank element within gist " + mName);
            try {
                // Configuration numbers keep every place written (a rate of 0.062 is not 0.06).
                return CreateGistConstantValue(type, text, noRounding);
            } catch (const CalcException& e) {
                throw InvalidCalcNodeXMLException("Error loading configuration: " + name + " within gist " + mName +
                                                  "\n" + e.what());
            }
        };
        if (nodes.empty())
            continue;
        if (Single(item.GetCardinality())) {
            scalars.emplace(name, value(nodes.front()));
        } else {
            // Three elements become one struct holding three scalar elements, all under the item's
            // name; a single element still becomes a list of one.
            std::vector<ElementPtr> rows;
            for (const pugi::xml_node& node : nodes)
                rows.push_back(std::make_shared<ScalarElement>(name, value(node)));
            structs.emplace(name, std::make_shared<StructElement>(name, rows));
        }
    }
    int32_t count = 0;
    // The new records are built before the old ones are freed, so a throw while building leaves
    // the members pointing at valid entries.
    GistConfigEntry* entries = BuildGistConfigEntries(scalars, structs, count);
    if (mConfiguration != nullptr)
        FreeGistConfigEntries(mConfiguration, mConfigurationCount);
    mConfiguration = entries;
    mConfigurationCount = count;
    // Only the address is kept, so the definition must outlive this proxy.
    mDefinition = &definition;
    // Runs after the members are set: if validation throws, the destructor still releases the new
    // records. The instance is fetched only for a definition that isn't derived, and the first
    // fetch loads the library, so a load failure can surface here.
    if (!definition.IsDerived())
        GistMgr::GetInstance().Validate(mName, context.GetID(), context.GetInputRoles(), mConfiguration,
                                        mConfigurationCount);
}

// The three fixed ids are answered before the definition is needed, so they work on a proxy that
// was never loaded. Any other id without a definition throws.
const std::string* GistProxy::GetExplanationTemplateText(const std::string& scenarioId) const
{
    if (scenarioId == OVERRIDDEN_TEMPLATE_ID)
        return &OverriddenTemplate();
    if (scenarioId == ERROR_IN_CALCULATION_TEMPLATE_ID)
        return &ErrorTemplate();
    if (scenarioId == EXPLANATION_ONLY_MISMATCH_TEMPLATE_ID)
        return &ExplanationOnlyTemplate();
    if (mDefinition == nullptr)
        throw InvalidStateException("The Gist does not have a GistDefinition");
    const auto found = mDefinition->GetScenarios().find(scenarioId);
    // A scenario listed with an empty text is treated like an unlisted one and gets the fallback.
    if (found != mDefinition->GetScenarios().end() && !found->second.empty())
        return &found->second;
    return &FallbackTemplate();
}

const explanation::ExplanationTemplate& GistProxy::GetTemplate(const std::string& templateId) const
{
    // The comparisons below are of addresses, not contents. They work because the lookup returns
    // the very strings the static accessors return; returning a copy there would send the built-in
    // texts to SharedTemplateFor. A definition's text that merely reads the same as a built-in one
    // also goes there.
    const std::string* text = GetExplanationTemplateText(templateId);
    if (text == &OverriddenTemplate())
        return qkn::OverriddenTemplate();
    if (text == &ErrorTemplate())
        return ErrorInCalculationTemplate();
    if (text == &ExplanationOnlyTemplate())
        return ExplanationOnlyMismatchTemplate();
    if (text == &FallbackTemplate())
        return NoSampleTextTemplate();
    return explanation::SharedTemplateFor(*text);
}

// Knows only the roles recorded by Load, so any role asked for before that throws.
void GistProxy::CreateRoleValue(ValuePtr& value, const std::string& role) const
{
    const auto found = mRoleTypes.find(role);
    if (found == mRoleTypes.end())
        throw InvalidStateException("The Gist: " + mName + "does not know about the role : " + role);
    value = CreateValue(found->second);
}

void GistProxy::Calculate(ValuePtr& result, const std::string& nodeId, const CalcInputData& inputs,
                          const GistNamedValueSink& sink, GistExplanationReceiver* explanation)
{
    const std::vector<InputNodeDataPtr>& data = inputs.GetInputNodeData();
    // The inputs hold their texts and values for the call: the request reads them where they are.
    std::vector<GistInputView> records;
    records.reserve(data.size());
    // The fields are filled by position and must follow the member order of GistInputView. Only
    // addresses are stored, so the input nodes must stay unchanged until the call returns.
    for (const InputNodeDataPtr& input : data)
        records.push_back({&input->GetRole(), &input->GetID(), input->GetValue().get(),
                           static_cast<int32_t>(input->GetNodeKind()), input->HasSubExplanations(),
                           &input->GetMultiCopyKeysRef()});
    GistMgr& gists = GistMgr::GetInstance();
    // With a hold in place a failed status is written to its record and the result comes back
    // null; without one the same status is thrown.
    if (GistCallFailure* held = GistFailureHold::Current())
        result = gists.CalculateWith(nodeId, mName, records, inputs.GetExtraValues(), mConfiguration,
                                     mConfigurationCount, sink, explanation, *held);
    else
        result = gists.CalculateWith(nodeId, mName, records, inputs.GetExtraValues(), mConfiguration,
                                     mConfigurationCount, sink, explanation);
    // A held failure ends here, as there is no value to mark.
    if (!result)
        return;
    // One estimated input is enough: if the second of three is estimated, the result is marked and
    // the third isn't looked at. Inputs without a value are passed over, and a mark the result
    // already has is never cleared.
    for (const InputNodeDataPtr& input : data)
        if (const ValuePtr value = input->GetValue(); value && value->IsEstimated()) {
            result->SetEstimated(true);
            break;
        }
}

} // namespace qkn
