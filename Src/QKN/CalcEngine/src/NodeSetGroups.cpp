// The node set's value lists: the nodes of named groups, or nodes by id, each
// copy of a multi-copy value under its copy path, filtered by value and
// explanation; and the "Groups" XML they are handed out as.
#include "Src/QKN/CalcEngine/src/NodeSet.h"

#include "Src/QKN/CalcEngine/src/CalcTracer.h"
#include "Src/QKN/CalcEngine/src/DataModel.h"
#include "Src/QKN/CalcEngine/src/LogicalKeyUUIDCollector.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/MultiCopyXPath.h"
#include "Src/QKN/CalcEngine/src/NodeExceptions.h"
#include "Src/QKN/CalcEngine/src/NodeExplanation.h"
#include "Src/QKN/CalcEngine/src/OutputElementTypes.h"
#include "Src/QKN/CalcEngine/src/UUIDGenerator.h"
#include "Src/QKN/CalcEngine/src/XMLQKNDataSource.h"

#include <pugixml.hpp>

#include <sstream>

namespace qkn {

// Empty input gives a null model, which GetNodeValue takes as a request to list nodes without
// calculating them. The store and the types come back through the parameters because the model and
// its data source are built on them; the caller must keep both alive as long as it uses the model.
std::shared_ptr<DataModel> NodeSet::PrepareValueGet(const std::string& inputXml, bool explanations,
                                                    std::shared_ptr<CalcOutputSet>& store,
                                                    std::shared_ptr<const OutputElementTypes>& types) const
{
    if (inputXml.empty()) {
        return nullptr;
    }
    CalcRequestProperties request;
    const CalcTracer tracer = StartRequest(request);
    static const auto uuids = std::make_shared<UUIDGenerator::GenerateUUUID>();
    types = GetOutputTypesForXML();
    auto source = std::make_shared<XMLQKNDataSource>(inputXml, types.get(), ExtraDataForFiling(), uuids);
    store = std::make_shared<CalcOutputSet>();
    // Steps 1 to 4 of a request only: no starting record and no state check.
    auto model = std::make_shared<DataModel>(source, tracer, uuids, *store);
    // Explanations are made only on request; the callers ask for them when their filter looks at
    // templates.
    model->SetGenerateExplanations(explanations);
    model->SetRecalculateSupplied(false);
    return model;
}

// Appends zero, one or several entries for a node: one without any filtering when there is no
// model, at most one for a single value, and up to one per copy for a multi-copy value.
void NodeSet::GetNodeValue(Node& node, DataModel* model, const std::string& inputXml,
                           const OutputElementTypes* types, const ExplanationNodeFilter& filter,
                           ValueEntries& entries)
{
    const std::string id = node.ID();
    const std::string friendly = mExplanationGenerator.GetFriendlyName(id);
    if (model == nullptr) {
        entries.emplace_back(id, friendly);
        return;
    }
    ValuePtr value;
    node.Calculate(value, *model);
    // Read after Calculate, since the calculation is what produces the explanations. If none is
    // found for the node, it counts as having no specific template.
    const auto explanations = model->GetExplanations();
    const auto found = explanations.find(id);
    const std::shared_ptr<NodeExplanation> explanation = found != explanations.end() ? found->second : nullptr;
    // A missing value takes the single-value path, and the filter gets a null pointer to judge.
    if (!value || !value->IsMultiCopy()) {
        const bool templated = explanation && mExplanationGenerator.HasSpecificTemplate(*explanation);
        if (filter.Matches(value.get(), templated)) {
            entries.emplace_back(id, friendly);
        }
        return;
    }
    // Both maps are keyed by copy path: one holds the value, the other the keys that find the
    // copy's explanation. With three copies of which two pass the filter, two entries are added,
    // with different paths but the same friendly name.
    std::map<std::string, ValuePtr> copies;
    std::map<std::string, std::vector<std::string>> copyKeys;
    LogicalKeyUUIDCollectorImpl collector(model->GetUUIDGenerator());
    CollectMultiCopyPaths(inputXml, id, types, value->AsMultiCopy(), collector, copies, &copyKeys);
    for (const auto& [path, copy] : copies) {
        bool templated = false;
        if (explanation) {
            std::shared_ptr<NodeExplanation> copyExplanation;
            // A copy without an explanation of its own leaves the pointer null and counts as
            // untemplated, even if the node as a whole has an explanation.
            explanation->FindMultiCopyExplanation(copyKeys[path], copyExplanation);
            templated = copyExplanation && mExplanationGenerator.HasSpecificTemplate(*copyExplanation);
        }
        if (filter.Matches(copy.get(), templated)) {
            entries.emplace_back(path, friendly);
        }
    }
}

// One model serves all the groups. An unknown group name is no error and gets an empty list.
// Because of emplace, a name already in the result keeps its old list, and so does the first of
// two equal names.
void NodeSet::GetGroupValues(const std::vector<std::string>& groups, const std::string& inputXml,
                             std::map<std::string, ValueEntries>& result, const ExplanationNodeFilter& filter)
{
    std::shared_ptr<CalcOutputSet> store;
    std::shared_ptr<const OutputElementTypes> types;
    const std::shared_ptr<DataModel> model = PrepareValueGet(inputXml, filter.GetTemplateFilter() != 0, store, types);
    for (const std::string& name : groups) {
        ValueEntries entries;
        const auto group = mGroups.find(name);
        if (group != mGroups.end()) {
            for (Node* node : group->second) {
                GetNodeValue(*node, model.get(), inputXml, types.get(), filter, entries);
            }
        }
        result.emplace(name, std::move(entries));
    }
}

// The empty input leads to a null model, so this lists the members of each group without
// calculating them, and the default filter is not consulted.
void NodeSet::GetGroupValues(const std::vector<std::string>& groups, std::map<std::string, ValueEntries>& result)
{
    GetGroupValues(groups, std::string(), result, ExplanationNodeFilter());
}

// Unlike a group name, an unknown id throws. Ids are handled one by one, so entries of the ids
// before it are already in the result by then. A repeated id adds its entries again.
void NodeSet::GetNodeValues(const std::vector<std::string>& ids, const std::string& inputXml, ValueEntries& result,
                            const ExplanationNodeFilter& filter)
{
    std::shared_ptr<CalcOutputSet> store;
    std::shared_ptr<const OutputElementTypes> types;
    const std::shared_ptr<DataModel> model = PrepareValueGet(inputXml, filter.GetTemplateFilter() != 0, store, types);
    for (const std::string& id : ids) {
        const auto found = mNodes.find(id);
        if (found == mNodes.end()) {
            throw MissingNodeException("The node: " + id + " does not exist or is not being used in the calc graph.");
        }
        GetNodeValue(*found->second, model.get(), inputXml, types.get(), filter, result);
    }
}

// An empty list still produces an Elements element, so a reader finds it in each group.
void AppendElementsXML(const NodeSet::ValueEntries& entries, pugi::xml_node& parent)
{
    pugi::xml_node elements = parent.append_child("Elements");
    for (const auto& [id, friendly] : entries) {
        pugi::xml_node element = elements.append_child("Element");
        element.append_child("NodeID").text().set(id.c_str());
        element.append_child("FriendlyName").text().set(friendly.c_str());
    }
}

// A pugixml document is itself a node, so it can be the parent here and Elements becomes the root.
std::string WriteElementsXML(const NodeSet::ValueEntries& entries)
{
    pugi::xml_document document;
    AppendElementsXML(entries, document);
    return SaveXMLToString(document);
}

// Groups come out sorted by name, as the map holds them, not in the order they were requested.
std::string WriteGroupsXML(const std::map<std::string, NodeSet::ValueEntries>& groups)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("Groups");
    for (const auto& [name, entries] : groups) {
        pugi::xml_node group = root.append_child("Group");
        group.append_child("Name").text().set(name.c_str());
        AppendElementsXML(entries, group);
    }
    return SaveXMLToString(document);
}

// For saving, pugixml takes the automatic encoding as UTF-8, and the default format puts an XML
// declaration in front of the root.
std::string SaveXMLToString(const pugi::xml_document& document)
{
    std::ostringstream out;
    document.save(out, "\t", pugi::format_default, pugi::encoding_auto);
    return out.str();
}

} // namespace qkn
