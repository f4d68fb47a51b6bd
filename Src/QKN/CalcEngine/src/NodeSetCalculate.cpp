// The node set's calculation requests: each builds a data source and a data
// model around the read-only graph, asks nodes for their values and lets the
// data model hand the results back.
#include "Src/QKN/CalcEngine/src/NodeSet.h"

#include "Interface/IPropertyMap.h"
#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/CalcTracer.h"
#include "Src/QKN/CalcEngine/src/DataModel.h"
#include "Src/QKN/CalcEngine/src/ElementTypesDocument.h"
#include "Src/QKN/CalcEngine/src/ErrorCheckNode.h"
#include "Src/QKN/CalcEngine/src/MultiCopyXPath.h"
#include "Src/QKN/CalcEngine/src/OutputElementTypes.h"
#include "Src/QKN/CalcEngine/src/UUIDGenerator.h"
#include "Src/QKN/DataModel/src/QknException.h"
#include "Src/QKN/CalcEngine/src/VKRQKNDataSource/VKRQKNDataSource.h"
#include "Src/QKN/CalcEngine/src/XMLQKNDataSource.h"
#include "System/src/ApiBus.h"

namespace qkn {

namespace {

// The first call creates the generator, and every later call in this file gets the same one, for
// call ids as well as for the data sources and data models. C++ runs the initialisation of a local
// static once, even when threads race to it.
std::shared_ptr<UUIDGenerator::GenerateUUUID> Uuids()
{
    static const auto generator = std::make_shared<UUIDGenerator::GenerateUUUID>();
    return generator;
}

void TraceMessage(const CalcTracer& tracer, const char* message)
{
    if (tracer.IsEnabled(1)) {
        CalcTraceEntry entry = tracer.CreateEntry(1);
        entry.AddQuotedField("Message", message);
        entry.Write();
    }
}

// Runs each node for its effect on the model; the value itself is dropped after the error test. An
// error does not stop the loop, so the nodes after it are still calculated. With cascade false the
// result is false whatever the values hold.
bool CalculateAll(const std::vector<Node*>& nodes, DataModel& model, bool cascade)
{
    bool errorSeen = false;
    for (Node* node : nodes) {
        ValuePtr value;
        node->Calculate(value, model);
        // The value starts out empty, so it is tested before HasError is called on it; a node that
        // leaves it empty counts as free of errors.
        if (cascade && value && value->HasError())
            errorSeen = true;
    }
    return errorSeen;
}

} // namespace

// No metadata gives a null pointer rather than an empty object, so a caller can tell the two
// apart.
std::shared_ptr<const OutputElementTypes> NodeSet::MakeOutputTypesForXML(const QKNOutputMetaData* chosen)
{
    if (chosen == nullptr)
        return nullptr;
    auto types = std::make_shared<OutputElementTypes>();
    types->SetOutputRoot(chosen->GetOutputRoot());
    types->SetNamespaceDeclaration(chosen->GetNamespaceDeclaration());
    for (const auto& [path, info] : chosen->GetNodeInfo()) {
        OutputElementTypes::NodeRecord record;
        record.sequence = info.sequence;
        record.multiCopy = info.multiCopy;
        // Both enums travel as plain numbers, so renumbering either one changes what the readers
        // of these records see.
        record.sortOrder = static_cast<uint32_t>(info.sortType);
        record.nodeType = static_cast<uint32_t>(info.structureType);
        types->SetNode(path, record);
    }
    return types;
}

// Writes the call id into the properties it is handed, so a request passes its own copy. The id
// has to be added before the tracer is built from those properties.
CalcTracer NodeSet::StartRequest(CalcRequestProperties& properties) const
{
    properties.Add("APICallID", Uuids()->NewUUID());
    return CalcTracer(mLogger, properties, "QKN.Calc");
}

// The last step before nodes are asked for values, called once the model is set up. On a node set
// that is not initialized it throws, so nothing is calculated or written back.
void NodeSet::BeginCalculation(const DataModel& model) const
{
    // After the data source is made: input it refuses leaves no starting record. A node set that is
    // not set up still leaves one.
    TraceMessage(model.GetTracer(), "Starting-NodeSet-Calc-Method");
    if (!mInitialized)
        throw InvalidStateException("NodeSet is not initialized when calling Calculate.");
}

// Looked up again on each call, so a changed setting counts from the next request on. If no
// properties object is registered, errors do not cascade.
bool NodeSet::CascadeErrors()
{
    IPropertyMap* properties = Velanor::Osk::Vmo::ApiBus::TryResolve<IPropertyMap>("CalcEngineProperties");
    return properties != nullptr && properties->GetBool("CascadeCalcErrorsToApp");
}

// The return value is not a success flag: true means that some calculated value carried an error
// while cascading was on, and outputXml is written either way. An exception from a node leaves
// outputXml as it was.
bool NodeSet::Calculate(const std::string& inputXml, std::string& outputXml, const std::vector<Node*>& nodes,
                        bool calculateSupplied, const CalcRequestProperties& properties, CalcOutputSet* outputStore)
{
    CalcRequestProperties request = properties;
    const CalcTracer tracer = StartRequest(request);
    const std::shared_ptr<const OutputElementTypes> types = GetOutputTypesForXML();
    auto source = std::make_shared<XMLQKNDataSource>(inputXml, types.get(), ExtraDataForFiling(), Uuids());
    source->SetSortIndex(&mSortIndex);
    // Stands in when the caller passes no store. It is declared ahead of the model so that it
    // outlives it, and what it holds is gone when the call returns.
    CalcOutputSet ownStore;
    DataModel model(source, tracer, Uuids(), outputStore != nullptr ? *outputStore : ownStore);
    model.SetRecalculateSupplied(calculateSupplied);
    BeginCalculation(model);
    const bool errorSeen = CalculateAll(nodes, model, CascadeErrors());
    // The model hands results and errors to the data source first, because WriteOutputs then
    // produces the text from that source.
    model.WriteResultsToDataSource();
    model.WriteErrorsToDataSource();
    model.CarryTemporaryValues();
    source->WriteOutputs(outputXml, inputXml);
    TraceMessage(tracer, "Ending-NodeSet-Calc-Method");
    return errorSeen;
}

bool NodeSet::Calculate(const std::string& inputXml, std::string& outputXml, const CalcRequestProperties& properties)
{
    return Calculate(inputXml, outputXml, mTopNodes, true, properties);
}

// The result follows the sort order of the ids, each node standing at its first id. If "A" and "C"
// name one node and "B" another, the list is A's node, then B's.
std::vector<Node*> NodeSet::NodesToCalculate(const std::set<std::string>& writePaths)
{
    // Each id names its node, a place inside one, or an extra-filing id; an unknown id throws. Two ids
    // of one node calculate it once.
    std::vector<Node*> nodes;
    std::set<const Node*> chosen;
    for (const std::string& id : writePaths) {
        Node& node = GetNode(id);
        if (chosen.insert(&node).second)
            nodes.push_back(&node);
    }
    return nodes;
}

// The form data counterpart of Calculate: writePaths decides which nodes run, and supplied values
// are not recalculated. As there, the return value only reports cascaded errors.
bool NodeSet::CalculateNodes(data::IDataModel* formData, const std::set<std::string>& readPaths,
                             const std::set<std::string>& writePaths, const std::set<std::string>& overridablePaths,
                             const std::set<std::string>& copies, const CalcRequestProperties& properties,
                             CalcOutputSet* outputStore)
{
    CalcRequestProperties request = properties;
    const CalcTracer tracer = StartRequest(request);
    const std::shared_ptr<const OutputElementTypes> types = GetOutputTypesForXML();
    auto source = std::make_shared<VKRQKNDataSource>(formData, types.get(), tracer, Uuids(), readPaths, writePaths,
                                                     overridablePaths, std::set<VKRQKNDataSource::Uuid>(),
                                                     ExtraDataForFiling());
    source->SetCopies(copies);
    CalcOutputSet ownStore;
    DataModel model(source, tracer, Uuids(), outputStore != nullptr ? *outputStore : ownStore);
    model.SetRecalculateSupplied(false);
    BeginCalculation(model);
    const bool cascade = CascadeErrors();
    // The node list is built before CalculateAll starts, so an unknown id throws after the
    // starting record but before any node is calculated.
    const bool errorSeen = CalculateAll(NodesToCalculate(writePaths), model, cascade);
    model.WriteResultsToDataSource();
    model.WriteErrorsToDataSource();
    // The second half of the way back: the model has filled the data source, and only now does the
    // source pass the values on to the form data.
    source->WriteValuesToDataModel();
    // A held failure ends the request early: temporary values are not carried and no ending record
    // is written, but the caller still gets the error flag.
    if (DataModelFailureHold::HeldNow())
        return errorSeen;
    model.CarryTemporaryValues();
    TraceMessage(tracer, "Ending-NodeSet-Calc-Method");
    return errorSeen;
}

// Works in two passes: all nodes are calculated first, then the error check nodes among them are
// asked for their errors. Found errors are appended, so entries already in the list stay. No
// results are written back, and cascading is off because the flag is not used here.
void NodeSet::CalculateErrors(const std::string& inputXml, FieldErrorList& errors, const std::vector<Node*>& nodes,
                              bool calculateSupplied, const CalcRequestProperties& properties)
{
    CalcRequestProperties request = properties;
    const CalcTracer tracer = StartRequest(request);
    const std::shared_ptr<const OutputElementTypes> types = GetOutputTypesForXML();
    auto source = std::make_shared<XMLQKNDataSource>(inputXml, types.get(), ExtraDataForFiling(), Uuids());
    source->SetSortIndex(&mSortIndex);
    CalcOutputSet store;
    DataModel model(source, tracer, Uuids(), store);
    model.SetRecalculateSupplied(calculateSupplied);
    BeginCalculation(model);
    CalculateAll(nodes, model, false);
    for (Node* node : nodes) {
        // This test is what makes the static_cast below valid; other kinds of node only take part
        // in the first pass.
        if (node->GetNodeKind() != ERROR_CHECK_NODE)
            continue;
        auto& check = static_cast<ErrorCheckNode&>(*node);
        if (!check.HasErrorValue(model))
            continue;
        const FieldErrorList raised = check.BuildFieldErrors(model);
        errors.insert(errors.end(), raised.begin(), raised.end());
    }
    TraceMessage(tracer, "Ending-NodeSet-Calc-Method");
}

// Joins the XML of the errors one after another without an enclosing element, so no errors gives
// an empty string. The output is assigned at the end and stays unchanged if the calculation
// throws.
void NodeSet::GetErrorsText(const std::string& inputXml, std::string& outputText,
                            const CalcRequestProperties& properties)
{
    FieldErrorList errors;
    CalculateErrors(inputXml, errors, mTopNodes, true, properties);
    std::string text;
    for (const FieldErrorPtr& error : errors)
        text += error->ToXML();
    outputText = text;
}

} // namespace qkn
