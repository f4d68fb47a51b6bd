// The node set's explanation requests: a calculation with explanations
// enabled, the explanations collected by node id, the skip links resolved,
// and the chosen explanations written under one "NodeExplanations" root.
#include "Src/QKN/CalcEngine/src/NodeSet.h"

#include "Src/QKN/CalcEngine/src/CalcTracer.h"
#include "Src/QKN/CalcEngine/src/CalculatedNode.h"
#include "Src/QKN/CalcEngine/src/DataModel.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationGenerationContext.h"
#include "Src/QKN/CalcEngine/src/Explanation/InstanceIDs.h"
#include "Src/QKN/CalcEngine/src/ExplanationSkipLinks.h"
#include "Src/QKN/CalcEngine/src/NodeExXMLRenderer.h"
#include "Src/QKN/CalcEngine/src/NodeExceptions.h"
#include "Src/QKN/CalcEngine/src/NodeExplanation.h"
#include "Src/QKN/CalcEngine/src/OutputElementTypes.h"
#include "Src/QKN/CalcEngine/src/UUIDGenerator.h"
#include "Src/QKN/CalcEngine/src/VKRQKNDataSource/VKRQKNDataSource.h"
#include "Src/QKN/CalcEngine/src/XMLQKNDataSource.h"

#include <pugixml.hpp>
#include <sstream>

namespace qkn {

namespace {

// The requests throw the same exception type for this state, so the text is what tells a caller
// which kind of request failed.
const char* const kExplainCalcState = "NodeSet is not initialized when calling ExplainCalc.";
const char* const kExplainNodeState = "NodeSet is not initialized when calling ExplainNode.";
const char* const kExplainAllState = "NodeSet is not initialized when calling ExplainAllCalcs.";

std::shared_ptr<UUIDGenerator::GenerateUUUID> ExplainUuids()
{
    static const auto generator = std::make_shared<UUIDGenerator::GenerateUUUID>();
    return generator;
}

// Each request works on its own copy of the properties with its own call id.
CalcTracer StartExplainRequest(qknLogging::IQKNLogger* logger, CalcRequestProperties& properties)
{
    properties.Add("APICallID", ExplainUuids()->NewUUID());
    return CalcTracer(logger, properties, "QKN.Calc");
}

// Sub-explanations join the map under their ids, depth first; the first explanation of an id stays.
void AddFlattened(NodeSet::ExplanationMap& map, const std::shared_ptr<NodeExplanation>& explanation)
{
    for (const auto& sub : explanation->GetSubExplanations()) {
        if (map.emplace(sub->GetID(), sub).second)
            AddFlattened(map, sub);
    }
}

// The walk runs over a copy because AddFlattened inserts into the map; the loop then sees only the
// explanations that were there at the start. If A holds B and B holds C, a map with just A ends up
// with A, B and C. The entries must not be null, as each one is dereferenced.
void Flatten(NodeSet::ExplanationMap& map)
{
    const NodeSet::ExplanationMap top = map;
    for (const auto& entry : top)
        AddFlattened(map, entry.second);
}

std::string SaveTabbed(const pugi::xml_document& document)
{
    std::ostringstream out;
    document.save(out, "\t");
    return out.str();
}

} // namespace

// The core shared by the explanation requests that fill a map. A local request asks the node
// directly for its explanation; the other modes run a normal calculation with explanations
// switched on and collect what the model gathered. Both then flatten the result. Entries go in
// with emplace, so an explanation the caller already has under an id is kept.
NodeSet::ExplanationMap& NodeSet::ExplainCalc(ExplanationMap& map, std::shared_ptr<QKNDataSource> source,
                                              const std::string& id, const ExplanationOptions& options, bool restrict,
                                              const CalcTracer& tracer, const CalcRequestProperties& /*properties*/)
{
    if (!mInitialized)
        throw InvalidStateException(kExplainCalcState);
    CalculatedNode& node = GetCalculatedNode(id);
    CalcOutputSet store;
    DataModel model(std::move(source), tracer, ExplainUuids(), store);
    // The option is a number and only 1 turns default texts on; any other value counts as off.
    model.SetCanUseDefaultTemplate(options.useDefaultText == 1);
    model.SetGenerateExplanations(options.mode != LOCAL_EXPLANATIONS);
    // All four conditions must hold: a caller that allows the restriction, local mode,
    // skipProcessing 0 and withoutRenderedText 1. If one fails, as when rendered text is wanted,
    // the recalculation setting of the model is left alone.
    if (restrict && options.mode == LOCAL_EXPLANATIONS && options.skipProcessing == 0 &&
        options.withoutRenderedText == 1) {
        // Every other calculated node keeps the value the data source gives it.
        model.SetRecalculateSupplied(false);
        model.SetExplainedNode(id);
    }
    // The calculated value is thrown away here; the request is after the explanations that the
    // calculation leaves in the model, which can cover other nodes than the requested one.
    if (options.mode != LOCAL_EXPLANATIONS) {
        ValuePtr value;
        node.Calculate(value, model);
        for (const auto& [explainedId, explanation] : model.GetExplanations())
            map.emplace(explainedId, explanation);
    } else {
        // The node's explanation goes in under the requested id, and Flatten then adds its
        // sub-explanations under their own ids.
        map.emplace(id, node.CalculateWithExplanation(model));
    }
    Flatten(map);
    return map;
}

// Passes restrict as false, so a request on XML input does not take the core's shortcut, even when
// its options would allow it.
NodeSet::ExplanationMap& NodeSet::ExplainCalc(ExplanationMap& map, const std::string& inputXml, const std::string& id,
                                              const ExplanationOptions& options,
                                              const CalcRequestProperties& properties)
{
    CalcRequestProperties request = properties;
    const CalcTracer tracer = StartExplainRequest(mLogger, request);
    // Input it cannot parse answers before the core's state check.
    const std::shared_ptr<const OutputElementTypes> types = GetOutputTypesForXML();
    auto source = std::make_shared<XMLQKNDataSource>(inputXml, types.get(), ExtraDataForFiling(), ExplainUuids());
    source->SetSortIndex(&mSortIndex);
    return ExplainCalc(map, source, id, options, false, tracer, request);
}

// Returns one explanation with its sub-explanations still nested, and bypasses the core: of the
// options only useDefaultText is read, so the mode makes no difference. Unlike the map overloads
// it accepts an id with instance keys and then answers with the explanation of that copy.
std::shared_ptr<NodeExplanation> NodeSet::ExplainCalc(const std::string& inputXml, const std::string& id,
                                                      const ExplanationOptions& options,
                                                      const CalcRequestProperties& properties)
{
    CalcRequestProperties request = properties;
    const CalcTracer tracer = StartExplainRequest(mLogger, request);
    const std::shared_ptr<const OutputElementTypes> types = GetOutputTypesForXML();
    auto source = std::make_shared<XMLQKNDataSource>(inputXml, types.get(), ExtraDataForFiling(), ExplainUuids());
    source->SetSortIndex(&mSortIndex);
    if (!mInitialized)
        throw InvalidStateException(kExplainCalcState);
    // The node is looked up by the id without its predicates, so the keys are split off first.
    // They come back into play at the end, where they pick the copy out of the explanation of the
    // whole node.
    const std::vector<std::string> keys = SplitInstanceKeys(id);
    const std::string baseId = keys.empty() ? id : StripInstancePredicates(id);
    CalculatedNode& node = GetCalculatedNode(baseId);
    CalcOutputSet store;
    DataModel model(source, tracer, ExplainUuids(), store);
    model.SetCanUseDefaultTemplate(options.useDefaultText == 1);
    std::shared_ptr<NodeExplanation> explanation = node.CalculateWithExplanation(model);
    return keys.empty() ? explanation : explanation->GetMultiCopyExplanation(keys);
}

// Resolves an alias, calculates the explanations and writes the chosen ones as XML. The text goes
// out twice, as the return value and in outputText. Since outputText is set last, an exception on
// the way leaves it untouched.
std::string NodeSet::ExplainNode(std::shared_ptr<QKNDataSource> source, const std::string& id,
                                 const ExplanationOptions& options, bool restrict, std::string& outputText,
                                 const CalcTracer& tracer, const CalcRequestProperties& properties)
{
    std::string idAfterSkip = id;
    if (!mInitialized)
        throw InvalidStateException(kExplainNodeState);
    pugi::xml_document document;
    pugi::xml_node root = NodeExXMLRenderer::AddElement(document, "NodeExplanations");

    const std::vector<std::string> keys = SplitInstanceKeys(id);
    const std::string baseId = keys.empty() ? id : StripInstancePredicates(id);
    std::string explainId = baseId;
    // The alias is looked up without instance keys and followed one step only: its target is not
    // looked up as an alias again. Without an alias, idAfterSkip stays the id as requested, with
    // any predicates it has.
    const auto alias = mAliases.find(baseId);
    if (alias != mAliases.end()) {
        explainId = alias->second;
        // The requested keys go back level by level, each with its own selector.
        idAfterSkip = keys.empty() ? explainId : MakeCopyXPath(explainId, SplitInstanceLevels(id), keys);
    }

    // Resolving skip links looks up their targets in the map, so skip processing needs a global
    // calculation even when a single explanation was asked for. Only the copy of the options
    // changes; options.mode still decides below what is written.
    const bool skipAll = options.skipProcessing == 1;
    ExplanationOptions calcOptions = options;
    if (skipAll)
        calcOptions.mode = GLOBAL_EXPLANATIONS;
    ExplanationMap map;
    ExplainCalc(map, std::move(source), explainId, calcOptions, restrict, tracer, properties);
    explanation::SkipMap skips;
    if (skipAll)
        ResolveExplanationSkipChains(skips, map);

    // Written for each request, before the explanations, and equal to the requested id when no
    // alias applied.
    NodeExXMLRenderer::AddElement(root, "IDAfterSkipProcessing", idAfterSkip);
    const bool withText = options.withoutRenderedText != 1;
    // Picks the renderer once for the linked and the local case: with skip processing an
    // explanation may be replaced by its skip target, otherwise it is written as it is. The links
    // pointer may be null when the caller does not follow links.
    const auto render = [&](const std::shared_ptr<NodeExplanation>& explanation, std::set<std::string>* links) {
        if (skipAll)
            RenderExplanation(root, explanation, skips, map, withText, tracer, links);
        else
            RenderExplanationPlain(root, *explanation, withText, tracer, links);
    };
    // The map can hold more than is to be shown. Linked mode writes what can be reached from
    // idAfterSkip, a local request with skip processing takes its one explanation out of the
    // globally calculated map, and the remaining cases write the whole map.
    if (options.mode == LINKED_EXPLANATIONS) {
        WalkLinkedExplanations(idAfterSkip, map, [&](const std::shared_ptr<NodeExplanation>& explanation) {
            std::set<std::string> links;
            render(explanation, &links);
            return links;
        });
    } else if (options.mode == LOCAL_EXPLANATIONS && skipAll) {
        // An id without an explanation just adds nothing after IDAfterSkipProcessing, whereas
        // linked mode throws for a missing id.
        const auto found = map.find(idAfterSkip);
        if (found != map.end())
            render(found->second, nullptr);
    } else {
        for (const auto& entry : map)
            RenderExplanationPlain(root, *entry.second, withText, tracer, nullptr);
    }
    outputText = SaveTabbed(document);
    return outputText;
}

// Renders the start id and then whatever the rendered texts link to, each id once, and returns the
// ids in the order they were rendered. The smallest waiting id comes next, not the oldest. If B
// links to A and C, and A links to B and C, a start at B gives B, A, C: B is already done when A
// names it, and C is already waiting.
std::vector<std::string>
WalkLinkedExplanations(const std::string& start, const explanation::ExplanationMap& map,
                       const std::function<std::set<std::string>(const std::shared_ptr<NodeExplanation>&)>& render)
{
    std::vector<std::string> order;
    std::set<std::string> work{start};
    std::set<std::string> done;
    while (!work.empty()) {
        // Taken as a copy, because a reference into the set would dangle after the erase on the
        // next line.
        const std::string next = *work.begin();
        work.erase(work.begin());
        const auto found = map.find(next);
        // A link to an id outside the map ends the walk with an exception; explanations rendered
        // before it have already been passed to render.
        if (found == map.end())
            throw InvalidStateException("Explanation for " + next + " is linked to, but does not exist");
        const std::set<std::string> links = render(found->second);
        // Marked as done before its links are looked at, so an explanation that links to itself is
        // not queued again.
        done.insert(next);
        order.push_back(next);
        for (const std::string& link : links)
            if (done.count(link) == 0)
                work.insert(link);
    }
    return order;
}

void NodeSet::ExplainNode(const std::string& inputXml, const std::string& id, const ExplanationOptions& options,
                          std::string& outputText, const CalcRequestProperties& properties)
{
    CalcRequestProperties request = properties;
    const CalcTracer tracer = StartExplainRequest(mLogger, request);
    // The core checks the state once the data source holds the parsed input.
    const std::shared_ptr<const OutputElementTypes> types = GetOutputTypesForXML();
    auto source = std::make_shared<XMLQKNDataSource>(inputXml, types.get(), ExtraDataForFiling(), ExplainUuids());
    source->SetSortIndex(&mSortIndex);
    ExplainNode(source, id, options, false, outputText, tracer, request);
}

// The form data variant is the one that passes restrict as true, which lets the core keep the
// supplied values for a plain local request.
void NodeSet::ExplainNode(data::IDataModel* formData, const std::string& id, const ExplanationOptions& options,
                          std::string& outputText, const CalcRequestProperties& properties)
{
    CalcRequestProperties request = properties;
    const CalcTracer tracer = StartExplainRequest(mLogger, request);
    // Tested before the data source is built on the pointer, so missing form data is reported
    // ahead of a node set that is not initialized.
    if (formData == nullptr)
        throw InvalidStateException("ExplainNode was given no form data.");
    const std::shared_ptr<const OutputElementTypes> types = GetOutputTypesForXML();
    auto source = std::make_shared<VKRQKNDataSource>(formData, types.get(), tracer);
    ExplainNode(source, id, options, true, outputText, tracer, request);
}

// Calculates the top nodes in one shared model and copies its explanations into the map, where ids
// already present win. With flatten false, sub-explanations stay reachable only through their
// parents unless the model lists them itself.
NodeSet::ExplanationMap& NodeSet::ExplainAllCalcs(ExplanationMap& map, const std::string& inputXml,
                                                  int32_t useDefaultText, const CalcRequestProperties& properties,
                                                  bool flatten)
{
    CalcRequestProperties request = properties;
    const CalcTracer tracer = StartExplainRequest(mLogger, request);
    const std::shared_ptr<const OutputElementTypes> types = GetOutputTypesForXML();
    auto source = std::make_shared<XMLQKNDataSource>(inputXml, types.get(), ExtraDataForFiling(), ExplainUuids());
    source->SetSortIndex(&mSortIndex);
    CalcOutputSet store;
    DataModel model(source, tracer, ExplainUuids(), store);
    model.SetGenerateExplanations(true);
    model.SetCanUseDefaultTemplate(useDefaultText == 1);
    // Checked after the data source is made, so input that cannot be parsed is reported first.
    if (!mInitialized)
        throw InvalidStateException(kExplainAllState);
    for (Node* node : mTopNodes) {
        ValuePtr value;
        node->Calculate(value, model);
    }
    for (const auto& [id, explanation] : model.GetExplanations())
        map.emplace(id, explanation);
    if (flatten)
        Flatten(map);
    return map;
}

// Of the options only useDefaultText is read: the text is rendered and skip links are resolved
// whatever the other fields say.
void NodeSet::ExplainAllCalcsToXML(const std::string& inputXml, std::string& outputText,
                                   const ExplanationOptions& options, const CalcRequestProperties& properties)
{
    CalcRequestProperties request = properties;
    const CalcTracer tracer = StartExplainRequest(mLogger, request);
    // Checked before the input is touched, so here an uninitialized node set is reported ahead of
    // bad XML, the reverse of a direct ExplainAllCalcs call.
    if (!mInitialized)
        throw InvalidStateException(kExplainAllState);
    pugi::xml_document document;
    pugi::xml_node root = NodeExXMLRenderer::AddElement(document, "NodeExplanations");
    ExplanationMap map;
    // The nested call copies the request and adds a call id of its own, while rendering below goes
    // on with this method's tracer. Flattening is on so that sub-explanations take part in the
    // skip links and get written themselves.
    ExplainAllCalcs(map, inputXml, options.useDefaultText, request, true);
    explanation::SkipMap skips;
    ResolveExplanationSkipChains(skips, map);
    for (const auto& entry : map)
        RenderExplanation(root, entry.second, skips, map, true, tracer, nullptr);
    outputText = SaveTabbed(document);
}

// Differs from ExplainAllCalcsToXML in leaving out the skip links, so each explanation in the map
// is written under its own id.
void NodeSet::ExplainAllCalcsToPlainXML(const std::string& inputXml, std::string& outputText, int32_t useDefaultText,
                                        const CalcRequestProperties& properties)
{
    CalcRequestProperties request = properties;
    const CalcTracer tracer = StartExplainRequest(mLogger, request);
    if (!mInitialized)
        throw InvalidStateException(kExplainAllState);
    pugi::xml_document document;
    pugi::xml_node root = NodeExXMLRenderer::AddElement(document, "NodeExplanations");
    ExplanationMap map;
    ExplainAllCalcs(map, inputXml, useDefaultText, request, true);
    for (const auto& entry : map)
        RenderExplanationPlain(root, *entry.second, true, tracer, nullptr);
    outputText = SaveTabbed(document);
}

// The null skip map and null explanation map tell the context that there are no skips to apply.
// When text was built and links is given, the set is replaced, not added to; without text it keeps
// its content, so callers pass an empty set.
void NodeSet::RenderExplanationPlain(pugi::xml_node& root, const NodeExplanation& explanation, bool withText,
                                     const CalcTracer& tracer, std::set<std::string>* links)
{
    explanation::ExplanationGenerationContextImpl context(&mExplanationGenerator, &explanation, nullptr, nullptr,
                                                          explanation.GetID(), tracer);
    NodeExXMLRenderer renderer(&explanation, &context, &tracer);
    const auto text = renderer.BuildNodeExplanationElement(root, withText);
    if (text && links != nullptr)
        *links = explanation::CollectLinkedInputIDs(text->GetFragments());
}

void NodeSet::RenderExplanation(pugi::xml_node& root, const std::shared_ptr<NodeExplanation>& explanation,
                                const explanation::SkipMap& skips, const ExplanationMap& map, bool withText,
                                const CalcTracer& tracer, std::set<std::string>* links)
{
    // Held in a local shared pointer because the context and the renderer get only raw pointers,
    // and a linked copy may have no other owner. From here on the id, the text and the links are
    // those of the shown explanation, not of the one passed in.
    const std::shared_ptr<NodeExplanation> shown = ResolveSkippedExplanation(explanation, skips, map);
    explanation::ExplanationGenerationContextImpl context(&mExplanationGenerator, shown.get(), &skips, &map,
                                                          shown->GetID(), tracer);
    NodeExXMLRenderer renderer(shown.get(), &context, &tracer);
    const auto text = renderer.BuildNodeExplanationElement(root, withText);
    if (text && links != nullptr)
        *links = explanation::CollectLinkedInputIDs(text->GetFragments());
}

// Follows a single step, so the skips must already have been through ResolveExplanationSkipChains.
// If the skips send A to B, the caller gets a copy of B's explanation linked to A's; if B is
// absent from the map or null, it gets A's own explanation back.
std::shared_ptr<NodeExplanation> NodeSet::ResolveSkippedExplanation(const std::shared_ptr<NodeExplanation>& explanation,
                                                                   const explanation::SkipMap& skips,
                                                                   const ExplanationMap& map)
{
    const auto skip = skips.find(explanation->GetID());
    if (skip == skips.end())
        return explanation;
    const auto target = map.find(skip->second.first);
    if (target == map.end() || !target->second)
        return explanation;
    return target->second->CreateLinkedCopy(explanation);
}

} // namespace qkn
